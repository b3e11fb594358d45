// Trigger contacts from real overlaps, measured at each fixed step and handed out after it.

#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "engine/physics/collider.hpp"
#include "tests/engine/recorder.hpp"

namespace {

using engine::Collider;
using engine::GameObject;
using engine_test::Journal;
using engine_test::Recorder;

/// Moves its object along +X at a set speed in every fixed step.
class Mover : public engine::Component {
public:
    float speed = 0.0f;
    void fixed_update() override {
        transform().local_position.x += speed * static_cast<float>(engine().clock().delta_time());
    }
};

class TriggerContactsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine_test::load_single_scene(engine, [this](engine::Engine& e) {
            auto& gate = e.create_object("Gate");
            gate.add_component<Recorder>(journal);
            auto& box = gate.add_component<Collider>();
            box.is_trigger = true;
            box.size = {0.2f, 4.0f, 4.0f};  // a thin camera gate across the road
            auto& bus = e.create_object("Bus");
            bus.transform().local_position = {-10.0f, 0.0f, 0.0f};
            bus.add_component<Collider>().size = {1.0f, 2.0f, 2.0f};
            // Moved by its transform, as a frozen bus or a traffic car is.
            bus.add_component<engine::Rigidbody>().is_kinematic = true;
            bus.add_component<Mover>();
        });
        bus = engine.find("Bus");
    }
    std::vector<std::string> contacts() {
        std::vector<std::string> out;
        for (auto& entry : journal)
            if (entry.find(":enter") != std::string::npos || entry.find(":stay") != std::string::npos ||
                entry.find(":exit") != std::string::npos)
                out.push_back(entry);
        return out;
    }
    int count(const std::string& entry) { return static_cast<int>(std::count(journal.begin(), journal.end(), entry)); }

    Journal journal;  // outlives the engine, whose teardown still records
    engine::Engine engine;
    GameObject* bus = nullptr;
};

TEST_F(TriggerContactsTest, AFastBusThroughAThinGateGivesOneEnterAndOneExit) {
    bus->get_component<Mover>()->speed = 30.0f;  // 108 km/h: 0.6 m a step against a 0.2 m gate
    engine.run_frames(40);
    EXPECT_EQ(count("Gate:enter Bus"), 1);
    EXPECT_EQ(count("Gate:exit Bus"), 1);
    const auto seen = contacts();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), "Gate:enter Bus");
    EXPECT_EQ(seen.back(), "Gate:exit Bus");
}

TEST_F(TriggerContactsTest, StayComesEveryFixedStepInsideTheFirstOneTooAndStopsWithTheClock) {
    bus->transform().local_position.x = 0.0f;
    engine.frame(engine::Clock::fixed_step);
    // The step that finds the bus inside is a step with the bus inside: enter, then stay.
    ASSERT_EQ(contacts(), (std::vector<std::string>{"Gate:enter Bus", "Gate:stay Bus"}));
    journal.clear();
    engine.run_frames(35);  // one second: 50 fixed steps
    EXPECT_EQ(count("Gate:stay Bus"), 50);
    EXPECT_EQ(contacts().size(), 50u);

    journal.clear();
    engine.clock().set_time_scale(0.000001);
    engine.run_frames(100);
    EXPECT_TRUE(contacts().empty());

    engine.clock().set_time_scale(1.0);
    bus->transform().local_position.x = 5.0f;
    engine.run_frames(1);
    EXPECT_EQ(contacts(), (std::vector<std::string>{"Gate:exit Bus"}));
}

TEST_F(TriggerContactsTest, AHiddenColliderDropsOutWithoutAnExitAndEntersAgainWhenShown) {
    bus->transform().local_position.x = 0.0f;
    engine.run_frames(1);
    journal.clear();
    bus->set_active(false);
    engine.run_frames(3);
    EXPECT_TRUE(contacts().empty());
    bus->set_active(true);
    engine.run_frames(1);
    EXPECT_EQ(contacts().front(), "Gate:enter Bus");
}

TEST_F(TriggerContactsTest, TwoSolidCollidersGiveNoContact) {
    engine.find("Gate")->get_component<Collider>()->is_trigger = false;
    bus->transform().local_position.x = 0.0f;
    engine.run_frames(5);
    EXPECT_TRUE(contacts().empty());
    EXPECT_EQ(engine.physics().contact_count(), 0u);
}

TEST(ColliderBounds, FollowTheObjectsTransform) {
    engine::Engine engine;
    auto& parent = engine.create_object("Parent");
    parent.transform().local_position = {10.0f, 0.0f, 0.0f};
    auto& child = parent.add_child("Child");
    child.transform().local_rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    auto& box = child.add_component<Collider>();
    box.size = {2.0f, 2.0f, 6.0f};
    glm::vec3 low, high;
    box.world_bounds(low, high);
    EXPECT_NEAR(low.x, 7.0f, 1e-4f);
    EXPECT_NEAR(high.x, 13.0f, 1e-4f);
    EXPECT_NEAR(low.z, -1.0f, 1e-4f);
    EXPECT_NEAR(high.z, 1.0f, 1e-4f);
}

}  // namespace

namespace {

TEST(OrientedOverlap, TurnedBoxesTouchOnlyWhereTheyReallyMeet) {
    // Two long boxes side by side, both turned 45°, a volume and a car: their world bounds
    // overlap widely, the boxes do not. Moved closer along their common sideways axis, they do.
    struct Case {
        float gap;
        bool touching;
    };
    for (Case c : {Case{3.0f, false}, Case{1.5f, false}, Case{0.8f, true}}) {
        std::vector<std::string> journal;
        engine::Engine engine;
        const glm::quat turn = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));
        const glm::vec3 sideways = turn * glm::vec3(1, 0, 0);
        engine_test::load_single_scene(engine, [&](engine::Engine& e) {
            for (int i = 0; i < 2; ++i) {
                auto& o = e.create_object(i == 0 ? "A" : "B");
                o.transform().local_rotation = turn;
                o.transform().local_position = sideways * (c.gap * static_cast<float>(i));
                auto& box = o.add_component<Collider>();
                box.is_trigger = i == 0;
                box.size = {1.0f, 1.0f, 10.0f};
                if (i == 1) o.add_component<engine::Rigidbody>().is_kinematic = true;
                o.add_component<Recorder>(journal);
            }
        });
        engine.run_frames(2);
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "A:enter B"), c.touching ? 1 : 0) << c.gap;
    }
}

}  // namespace
