// The order in which the engine calls component hooks, pinned by recording components.

#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "tests/engine/recorder.hpp"

namespace {

using engine::GameObject;
using engine_test::Journal;
using engine_test::Recorder;

// Frames one fixed step long: each has exactly one fixed_update.
constexpr double one_step = engine::Clock::fixed_step;
// Frames too short to reach a fixed step in the first few frames.
constexpr double no_step = 0.005;

class LifeCycle : public ::testing::Test {
protected:
    Journal journal;  // before the engine: its shutdown still writes here
    engine::Engine engine;

    // Hands back the object it was given, so a call can be wrapped around create_object or
    // add_child and carried on from there.
    GameObject& recorded(GameObject& object) {
        object.add_component<Recorder>(journal);
        return object;
    }
};

TEST_F(LifeCycle, ParentWithTwoChildrenAcrossASceneLoad) {
    engine.scenes().set_build_list({
        {"First",
         [this](engine::Engine& e) {
             GameObject& parent = recorded(e.create_object("Parent"));
             recorded(parent.add_child("A"));
             recorded(parent.add_child("B"));
         }},
        {"Second", [this](engine::Engine& e) { recorded(e.create_object("Next")); }},
    });

    // Loading runs the creation hooks at once, without waiting for a frame. Each component gets
    // awake and enable as a pair before the next one has its turn, parent first and then the
    // children in the order they were added.
    engine.scenes().load_now("First");
    EXPECT_EQ(journal, (Journal{"Parent:awake", "Parent:enable", "A:awake", "A:enable", "B:awake",
                                "B:enable"}));

    // Within a frame the order is by phase: every object finishes one hook before any object gets
    // the next. All three are started before the first fixed_update.
    journal.clear();
    engine.frame(one_step);
    EXPECT_EQ(journal, (Journal{"Parent:start", "A:start", "B:start",                       //
                                "Parent:fixed_update", "A:fixed_update", "B:fixed_update",  //
                                "Parent:update", "A:update", "B:update",                    //
                                "Parent:late_update", "A:late_update", "B:late_update",     //
                                "Parent:on_gui", "A:on_gui", "B:on_gui"}));

    // The old scene ends completely before the new one is created, and in two passes: all are
    // disabled before the first is destroyed, so an on_destroy here finds no other component still
    // enabled.
    journal.clear();
    engine.scenes().load_now("Second");
    EXPECT_EQ(journal, (Journal{"Parent:disable", "A:disable", "B:disable", "Parent:destroy",
                                "A:destroy", "B:destroy", "Next:awake", "Next:enable"}));

    journal.clear();
    engine.frame(no_step);
    EXPECT_EQ(journal, (Journal{"Next:start", "Next:update", "Next:late_update", "Next:on_gui"}));
}

// Each way of switching a component off must stop every per-frame hook, and switching it on
// again must resume them all.
TEST_F(LifeCycle, SwitchingOffStopsTheFrameHooksAndSwitchingOnResumesThem) {
    struct Case {
        const char* how;
        // Takes both objects so that each row can act on the one it needs. The rows capture
        // nothing, which lets them be plain function pointers.
        void (*set)(GameObject& parent, GameObject& object, bool on);
    };
    const Case cases[] = {
        {"object set_active", [](GameObject&, GameObject& o, bool on) { o.set_active(on); }},
        {"parent set_active", [](GameObject& p, GameObject&, bool on) { p.set_active(on); }},
        {"component set_enabled",
         [](GameObject&, GameObject& o, bool on) { o.get_component<Recorder>()->set_enabled(on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        GameObject* parent = nullptr;
        // Each case gets a new scene; the parent and child of the case before are gone, so both
        // are looked up again.
        engine_test::load_single_scene(engine, [&](engine::Engine& e) {
            parent = &e.create_object("Parent");
            recorded(parent->add_child("R"));
        });
        GameObject& object = *engine.find("Parent/R");
        Recorder& recorder = *object.get_component<Recorder>();
        // Uses up the one-time start, which would otherwise turn up among the hooks after
        // switching on.
        engine.frame(one_step);

        journal.clear();
        c.set(*parent, object, false);
        // on_disable runs inside the switching call itself, and the three frames that follow must
        // add nothing to it.
        EXPECT_EQ(journal, Journal{"R:disable"});
        // The component's own switch is still on in the first two cases, and in the second even
        // its object's own switch is: the answer has to take in the ancestors too.
        EXPECT_FALSE(recorder.is_active_and_enabled());
        engine.run_frames(3, one_step);
        EXPECT_EQ(journal, Journal{"R:disable"});

        journal.clear();
        c.set(*parent, object, true);
        EXPECT_EQ(journal, Journal{"R:enable"});
        EXPECT_TRUE(recorder.is_active_and_enabled());
        engine.frame(one_step);
        // Enabled again, but not started again.
        EXPECT_EQ(journal,
                  (Journal{"R:enable", "R:fixed_update", "R:update", "R:late_update", "R:on_gui"}));
    }
}

// Only hiding the object holds back awake; a disabled component on a shown object still gets it at
// load. Enable and start wait for the first switching on, and start then comes ahead of that
// frame's fixed_update.
TEST_F(LifeCycle, SwitchedOffComponentIsCreatedWithItsObjectButNotEnabled) {
    engine_test::load_single_scene(engine, [this](engine::Engine& e) {
        recorded(e.create_object("R")).get_component<Recorder>()->set_enabled(false);
    });
    EXPECT_EQ(journal, Journal{"R:awake"});
    engine.run_frames(2, one_step);
    EXPECT_EQ(journal, Journal{"R:awake"});

    engine.find("R")->get_component<Recorder>()->set_enabled(true);
    engine.frame(one_step);
    EXPECT_EQ(journal, (Journal{"R:awake", "R:enable", "R:start", "R:fixed_update", "R:update",
                                "R:late_update", "R:on_gui"}));
}

TEST_F(LifeCycle, HiddenObjectsAreCreatedWhenFirstShown) {
    // The objects are hidden only after their recorders have been added, and still no awake is
    // written: during a load the creation hooks wait until the scene has been built.
    engine_test::load_single_scene(engine, [this](engine::Engine& e) {
        recorded(e.create_object("Shown"));
        GameObject& hidden = recorded(e.create_object("Hidden"));
        recorded(hidden.add_child("Inner"));
        hidden.set_active(false);
    });
    engine.run_frames(3, one_step);
    // Inner was never hidden itself; its parent being hidden is enough to hold it back.
    EXPECT_EQ(engine_test::without_frame_hooks(journal),
              (Journal{"Shown:awake", "Shown:enable", "Shown:start"}));

    journal.clear();
    GameObject& hidden = *engine.find("Hidden");
    // Showing creates the whole branch before set_active returns, parent before child. Only start
    // is left for the next frame.
    hidden.set_active(true);
    EXPECT_EQ(journal, (Journal{"Hidden:awake", "Hidden:enable", "Inner:awake", "Inner:enable"}));
    journal.clear();
    engine.frame(one_step);
    // Both starts come before the first update of the frame, even that of Shown, which stands
    // ahead of them in the scene.
    EXPECT_EQ(
        engine_test::only(journal, {"start", "update"}),
        (Journal{"Hidden:start", "Inner:start", "Shown:update", "Hidden:update", "Inner:update"}));

    // Created and started once: showing again only enables.
    journal.clear();
    // Hiding and showing with no frame in between still runs both sets of hooks; the two changes
    // do not cancel out.
    hidden.set_active(false);
    hidden.set_active(true);
    engine.frame(one_step);
    EXPECT_EQ(engine_test::without_frame_hooks(journal),
              (Journal{"Hidden:disable", "Inner:disable", "Hidden:enable", "Inner:enable"}));
}

TEST_F(LifeCycle, DestroyRunsDisableThenDestroyOnceAtTheEndOfTheFrame) {
    bool armed = false;
    engine_test::load_single_scene(engine, [this, &armed](engine::Engine& e) {
        // Killer is created before Doomed, so its update runs first and the marked objects have
        // yet to be updated in that frame. It also keeps running after Doomed is gone, hence the
        // check for null.
        e.create_object("Killer").add_component<engine_test::Script>([&e, this, &armed] {
            GameObject* doomed = e.find("Doomed");
            if (!armed || !doomed) return;
            e.destroy(*doomed);
            // Asked for twice on purpose: the hooks must still run once.
            e.destroy(*doomed);
            journal.push_back("destroy requested");
        });
        recorded(recorded(e.create_object("Doomed")).add_child("Part"));
        recorded(e.create_object("Never shown")).set_active(false);
    });
    engine.frame(no_step);  // starts everything
    // A Ref turns false when its target is destroyed, so it can be tested afterwards, where a
    // plain pointer would dangle.
    engine::Ref<GameObject> doomed = engine.find("Doomed");
    engine::Ref<Recorder> part = engine.find("Doomed/Part")->get_component<Recorder>();
    // This object was never shown and so never created as far as hooks go. It must vanish without
    // a disable or destroy entry in the journal below.
    engine.destroy(*engine.find("Never shown"));
    armed = true;

    journal.clear();
    engine.frame(no_step);
    // Marked objects run no more frame hooks; their end comes with the end of the frame.
    EXPECT_EQ(journal, (Journal{"destroy requested", "Doomed:disable", "Part:disable", "Doomed:destroy",
                                "Part:destroy"}));
    EXPECT_FALSE(doomed);
    EXPECT_FALSE(part);
    EXPECT_EQ(engine.find("Doomed"), nullptr);
    EXPECT_EQ(engine.find("Never shown"), nullptr);

    journal.clear();
    engine.run_frames(2, one_step);
    EXPECT_TRUE(journal.empty());
}

TEST_F(LifeCycle, ComponentAddedAtRuntimeIsCreatedAtOnceAndStartedBeforeItsFirstUpdate) {
    engine_test::load_single_scene(engine, [this](engine::Engine& e) {
        e.create_object("Adder").add_component<engine_test::Script>([&e, this] {
            GameObject& target = *e.find("Target");
            // The script runs in every frame, so this keeps it from adding a second recorder in
            // the next one.
            if (target.get_component<Recorder>()) return;
            target.add_component<Recorder>(journal, "Late");
            journal.push_back("added");
        });
        e.create_object("Target");  // after the adder, so the same update pass reaches it
    });
    engine.frame(one_step);
    // Awake and enable stand before "added" because they run inside add_component. The update pass
    // goes on to Target afterwards but leaves the new component out, as it has not been started
    // yet.
    EXPECT_EQ(journal, (Journal{"Late:awake", "Late:enable", "added"}));

    journal.clear();
    // The start comes at the beginning of the next frame, ahead of its fixed steps, so no frame
    // hook ever runs on this component before its start.
    engine.frame(one_step);
    EXPECT_EQ(journal, (Journal{"Late:start", "Late:fixed_update", "Late:update",
                                "Late:late_update", "Late:on_gui"}));
}

TEST_F(LifeCycle, ComponentAddedToAHiddenObjectWaitsUntilItIsShown) {
    engine_test::load_single_scene(
        engine, [](engine::Engine& e) { e.create_object("Hidden").set_active(false); });
    GameObject& hidden = *engine.find("Hidden");
    // Added after the load, when a component on a shown object would be created at once; here the
    // hidden object puts that off.
    hidden.add_component<Recorder>(journal);
    engine.frame(one_step);
    EXPECT_TRUE(journal.empty());

    hidden.set_active(true);
    EXPECT_EQ(journal, (Journal{"Hidden:awake", "Hidden:enable"}));
}

// A hook that flips its own object back while it is being shown or hidden is refused, with a
// line in the log: the first change stands and runs to its end.
TEST_F(LifeCycle, SetActiveFromTheHooksOfItsOwnChangeIsRefused) {
    /// Flips its object back from on_enable or on_disable.
    class Flipper : public Recorder {
    public:
        using Recorder::Recorder;
        // Off while the scene loads and the starting state is set, because those changes run the
        // same hooks and must go through undisturbed.
        bool armed = false;
        void on_enable() override {
            // The hook is noted before the flip is tried, so the journal shows which change was
            // under way.
            Recorder::on_enable();
            if (armed) game_object().set_active(false);
        }
        void on_disable() override {
            Recorder::on_disable();
            if (armed) game_object().set_active(true);
        }
    };
    // The refused flip must leave no trace in the journal: Other still gets the hook of the first
    // change, and no hook of the opposite kind appears.
    struct Case {
        const char* what;
        bool show;
        Journal expected;
    };
    const Case cases[] = {
        {"hidden, its on_disable shows it again", false, {"F:disable", "Other:disable"}},
        {"shown, its on_enable hides it again", true, {"F:enable", "Other:enable"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine_test::load_single_scene(engine, [this](engine::Engine& e) {
            GameObject& f = e.create_object("F");
            f.add_component<Flipper>(journal);
            f.add_component<Recorder>(journal, "Other");
        });
        GameObject& f = *engine.find("F");
        // Puts the object in the state opposite to the one under test, so that the set_active
        // below is a real change. In the first case it is already shown and this does nothing.
        f.set_active(!c.show);
        f.get_component<Flipper>()->armed = true;
        journal.clear();
        // Started just before the change under test, so the single line expected below can come
        // only from the refused flip.
        engine::LogCapture log;
        f.set_active(c.show);
        EXPECT_EQ(journal, c.expected);
        EXPECT_EQ(f.active_self(), c.show);
        ASSERT_EQ(log.lines().size(), 1u);
        // The line names the object, in quotes.
        EXPECT_NE(log.lines().front().find("\"F\""), std::string::npos) << log.lines().front();
        // Disarmed before the scene is replaced or the engine ends, since on_disable may run then
        // and would try to show an object that is being torn down.
        f.get_component<Flipper>()->armed = false;
    }
}

}  // namespace
