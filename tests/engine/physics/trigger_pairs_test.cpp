// Which pairs a trigger makes, the order they are handed out in, what a pair costs, and a body
// that changes kind inside a volume.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

#include "engine/core/engine.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "tests/engine/recorder.hpp"

namespace {

using engine::Collider;
using engine::GameObject;
using engine::Rigidbody;
using engine_test::Journal;
using engine_test::Recorder;

/// A frame of exactly one fixed step.
void one_step(engine::Engine& engine) { engine.frame(engine::Clock::fixed_step); }

enum class Kind { static_solid, trigger, kinematic, dynamic, body_of_triggers };

/// Makes `object` a one-metre box of that kind, floating (no gravity).
void make(GameObject& object, Kind kind) {
    auto& box = object.add_component<Collider>();
    box.is_trigger = kind == Kind::trigger || kind == Kind::body_of_triggers;
    if (kind == Kind::static_solid || kind == Kind::trigger) return;
    auto& body = object.add_component<Rigidbody>();
    body.is_kinematic = kind == Kind::kinematic;
    body.use_gravity = false;
}

TEST(TriggerPairs, ATriggerMeetsDynamicAndKinematicBodiesOnly) {
    struct Case {
        const char* name;
        Kind kind;
        bool met;
    };
    // What a volume's handlers react to is a vehicle: the ground, buildings and other volumes
    // are no business of theirs, and a town of them must cost nothing.
    const Case cases[] = {
        {"static collider", Kind::static_solid, false},
        {"another trigger", Kind::trigger, false},
        {"kinematic body", Kind::kinematic, true},
        {"dynamic body", Kind::dynamic, true},
        {"body of triggers", Kind::body_of_triggers, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Journal journal;
        engine::Engine engine;
        engine_test::load_single_scene(engine, [&](engine::Engine& e) {
            auto& volume = e.create_object("Volume");
            volume.add_component<Recorder>(journal);
            auto& box = volume.add_component<Collider>();
            box.is_trigger = true;
            box.size = glm::vec3(4.0f);
            make(e.create_object("Other"), c.kind);
        });
        one_step(engine);
        EXPECT_EQ(engine_test::has(journal, "Volume:enter Other"), c.met);
        EXPECT_EQ(engine.physics().contact_count(), c.met ? 1u : 0u);
    }
}

TEST(TriggerPairs, ContactsComeInHierarchyOrderWhereverTheCollidersLieInMemory) {
    // The same scene built twice, its colliders made first to last and last to first: the
    // heap places them differently, the contacts come in the same order.
    for (bool backwards : {false, true}) {
        SCOPED_TRACE(backwards ? "made last to first" : "made first to last");
        Journal journal;
        engine::Engine engine;
        engine_test::load_single_scene(engine, [&](engine::Engine& e) {
            std::vector<GameObject*> zones;
            for (const char* name : {"Zone1", "Zone2", "Zone3", "Zone4"}) zones.push_back(&e.create_object(name));
            auto& bus = e.create_object("Bus");
            bus.add_component<Recorder>(journal);
            if (backwards) std::reverse(zones.begin(), zones.end());
            for (GameObject* zone : zones) {
                auto& box = zone->add_component<Collider>();
                box.is_trigger = true;
                box.size = glm::vec3(3.0f);
            }
            make(bus, Kind::kinematic);
        });
        one_step(engine);
        // Hidden and shown again between two steps, a zone keeps its pair and its place.
        engine.find("Zone2")->set_active(false);
        engine.find("Zone2")->set_active(true);
        one_step(engine);
        engine.find("Bus")->transform().local_position.x = 10.0f;
        one_step(engine);
        EXPECT_EQ(engine_test::only(journal, {"enter", "stay", "exit"}),
                  (Journal{"Bus:enter Zone1", "Bus:enter Zone2", "Bus:enter Zone3", "Bus:enter Zone4",
                           "Bus:stay Zone1", "Bus:stay Zone2", "Bus:stay Zone3", "Bus:stay Zone4",
                           "Bus:stay Zone1", "Bus:stay Zone2", "Bus:stay Zone3", "Bus:stay Zone4",
                           "Bus:exit Zone1", "Bus:exit Zone2", "Bus:exit Zone3", "Bus:exit Zone4"}));
    }
}

TEST(TriggerPairs, APairIsMeasuredWithoutAContactManifoldAndHandedOutOncePerStep) {
    Journal journal;
    engine::Engine engine;
    engine_test::load_single_scene(engine, [&](engine::Engine& e) {
        auto& volume = e.create_object("Volume");
        volume.add_component<Recorder>(journal);
        auto& box = volume.add_component<Collider>();
        box.is_trigger = true;
        box.size = glm::vec3(4.0f);
        // Two boxes of one body, both inside: two pairs.
        auto& car = e.create_object("Car");
        make(car, Kind::dynamic);
        car.add_component<Collider>().center = {0.0f, 1.0f, 0.0f};
    });
    for (int i = 0; i < 10; ++i) one_step(engine);
    EXPECT_EQ(engine.physics().contact_count(), 2u);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Volume:stay Car"), 20);
    EXPECT_EQ(engine.physics().bullet().getDispatcher()->getNumManifolds(), 0);
}

/// Freezes its body on entering a volume, as a station holds the bus.
struct Freezer : engine::Component {
    void on_trigger_enter(Collider&) override { game_object().get_component<Rigidbody>()->is_kinematic = true; }
};

TEST(TriggerPairs, ABodyFrozenAsItEntersStaysInsideAndItsStaysGoOn) {
    // Driven at 5 m/s, the bus's front just reaches the stand's back in some step; frozen
    // there, it must stay in, step after step, as a parking gauge fills.
    for (float start : {-8.0f, -7.97f, -7.93f, -7.9f}) {
        SCOPED_TRACE(start);
        Journal journal;
        engine::Engine engine;
        engine_test::load_single_scene(engine, [&](engine::Engine& e) {
            auto& stand = e.create_object("Stand");
            stand.add_component<Recorder>(journal);
            auto& box = stand.add_component<Collider>();
            box.is_trigger = true;
            box.size = {6.0f, 3.0f, 6.0f};
            auto& bus = e.create_object("Bus");
            bus.transform().local_position.x = start;
            make(bus, Kind::dynamic);
            bus.get_component<Collider>()->size = {10.0f, 3.0f, 2.5f};
            bus.get_component<Rigidbody>()->velocity = {5.0f, 0.0f, 0.0f};
            bus.add_component<Freezer>();
        });
        for (int i = 0; i < 60; ++i) one_step(engine);
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "Stand:enter Bus"), 1);
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "Stand:exit Bus"), 0);
        EXPECT_GE(std::count(journal.begin(), journal.end(), "Stand:stay Bus"), 50);
    }
}

}  // namespace
