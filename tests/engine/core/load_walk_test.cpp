// Changes a creation hook makes while its scene loads: on objects the load has already created
// they take effect at once, as they would a frame later; objects further on are created as they
// stand when the load reaches them.

#include <gtest/gtest.h>

#include "engine/physics/collider.hpp"
#include "tests/engine/recorder.hpp"

namespace {

using engine::Collider;
using engine::GameObject;
using engine_test::Journal;
using engine_test::Recorder;

/// Runs test code in its awake: the change a scene's controller makes as it is created.
class OnAwake : public engine::Component {
public:
    explicit OnAwake(std::function<void(engine::Engine&)> hook) : hook_(std::move(hook)) {}
    void awake() override { hook_(engine()); }

private:
    std::function<void(engine::Engine&)> hook_;
};

/// Notes "label:tick" every frame from a sequence it starts when enabled.
class Ticker : public Recorder {
public:
    using Recorder::Recorder;
    void on_enable() override {
        Recorder::on_enable();
        start_sequence(ticking());
    }

private:
    engine::Sequence ticking() {
        for (;;) {
            co_await engine::next_frame();
            note("tick");
        }
    }
};

class LoadWalk : public ::testing::Test {
protected:
    Journal journal;  // before the engine: its shutdown still writes here
    engine::Engine engine;
};

TEST_F(LoadWalk, ChangesToObjectsAlreadyCreatedTakeEffectAtOnce) {
    struct Case {
        const char* what;
        // Builds "Early" (with a recorder unless the case adds one), then "Controller".
        void (*early)(GameObject& early, Journal& journal);
        void (*change)(engine::Engine& e, Journal& journal);
        Journal expected;
    };
    const auto recorded = [](GameObject& o, Journal& j) { o.add_component<Recorder>(j); };
    const Case cases[] = {
        {"showing a hidden object creates it",
         [](GameObject& o, Journal& j) {
             o.add_component<Recorder>(j);
             o.set_active(false);
         },
         [](engine::Engine& e, Journal&) { e.find("Early")->set_active(true); },
         {"Early:awake", "Early:enable"}},
        {"hiding a shown object disables it", recorded,
         [](engine::Engine& e, Journal&) { e.find("Early")->set_active(false); },
         {"Early:awake", "Early:enable", "Early:disable"}},
        {"hiding its parent disables it",
         [](GameObject& o, Journal& j) { o.add_child("Part").add_component<Recorder>(j); },
         [](engine::Engine& e, Journal&) { e.find("Early")->set_active(false); },
         {"Part:awake", "Part:enable", "Part:disable"}},
        {"a component added is created", [](GameObject&, Journal&) {},
         [](engine::Engine& e, Journal& j) { e.find("Early")->add_component<Recorder>(j); },
         {"Early:awake", "Early:enable"}},
        {"a child added is created", [](GameObject&, Journal&) {},
         [](engine::Engine& e, Journal& j) { e.find("Early")->add_child("New").add_component<Recorder>(j); },
         {"New:awake", "New:enable"}},
        {"switching a component off disables it", recorded,
         [](engine::Engine& e, Journal&) { e.find("Early")->get_component<Recorder>()->set_enabled(false); },
         {"Early:awake", "Early:enable", "Early:disable"}},
        {"switching a component on enables it",
         [](GameObject& o, Journal& j) { o.add_component<Recorder>(j).set_enabled(false); },
         [](engine::Engine& e, Journal&) { e.find("Early")->get_component<Recorder>()->set_enabled(true); },
         {"Early:awake", "Early:enable"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine_test::load_single_scene(engine, [&](engine::Engine& e) {
            journal.clear();  // the last case's scene has gone
            c.early(e.create_object("Early"), journal);
            e.create_object("Controller").add_component<OnAwake>([&](engine::Engine& e) { c.change(e, journal); });
        });
        EXPECT_EQ(journal, c.expected);
        // The next frame starts what runs, and only that.
        journal.clear();
        engine.frame();
        const bool runs = !c.expected.empty() && c.expected.back().ends_with(":enable");
        EXPECT_EQ(engine_test::only(journal, {"start"}).size(), runs ? 1u : 0u);
    }
}

TEST_F(LoadWalk, ObjectsNotYetCreatedAreCreatedAsTheyStandWhenTheLoadReachesThem) {
    struct Case {
        const char* what;
        bool late_shown;
        bool shown_by_controller;
        Journal expected;
    };
    const Case cases[] = {
        {"hidden before it is reached: never created", true, false, {}},
        {"shown before it is reached: created once", false, true, {"Late:awake", "Late:enable"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine_test::load_single_scene(engine, [&](engine::Engine& e) {
            journal.clear();  // the last case's scene has gone
            e.create_object("Controller").add_component<OnAwake>([&](engine::Engine& e) {
                e.find("Late")->set_active(c.shown_by_controller);
            });
            GameObject& late = e.create_object("Late");
            late.add_component<Recorder>(journal);
            late.set_active(c.late_shown);
        });
        EXPECT_EQ(journal, c.expected);
    }
}

TEST_F(LoadWalk, AnObjectHiddenAsItsSceneLoadsStopsItsSequences) {
    engine_test::load_single_scene(engine, [this](engine::Engine& e) {
        e.create_object("Early").add_component<Ticker>(journal);
        e.create_object("Controller").add_component<OnAwake>([](engine::Engine& e) { e.find("Early")->set_active(false); });
    });
    journal.clear();
    engine.run_frames(3);
    EXPECT_FALSE(engine_test::has(journal, "Early:tick"));
    EXPECT_EQ(engine.sequences().count(), 0u);
}

// A volume hidden by its scene's controller as the scene loads must leave the physics: the bus
// standing in it hears nothing, and once the volume is destroyed nothing of it is left behind.
TEST_F(LoadWalk, ATriggerHiddenAsItsSceneLoadsLeavesThePhysics) {
    engine_test::load_single_scene(engine, [this](engine::Engine& e) {
        GameObject& zone = e.create_object("Zone");
        zone.add_component<Collider>().is_trigger = true;
        zone.add_component<Recorder>(journal);
        GameObject& bus = e.create_object("Bus");
        bus.add_component<Collider>();
        bus.add_component<Recorder>(journal);
        e.create_object("Controller").add_component<OnAwake>([](engine::Engine& e) { e.find("Zone")->set_active(false); });
    });
    engine.frame();
    EXPECT_FALSE(engine_test::has(journal, "Bus:enter Zone"));
    EXPECT_EQ(engine.physics().contact_count(), 0u);

    engine.destroy(*engine.find("Zone"));
    engine.run_frames(2);
    EXPECT_EQ(engine.find("Zone"), nullptr);
    EXPECT_FALSE(engine_test::has(journal, "Bus:enter Zone"));
}

}  // namespace
