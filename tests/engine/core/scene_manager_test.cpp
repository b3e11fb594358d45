// The scene manager: the build list, plain and asynchronous loads, and what survives a load.

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/log.hpp"
#include "tests/engine/recorder.hpp"

namespace {

using engine::GameObject;
using engine_test::Journal;
using engine_test::Recorder;

// A recorder that also leaves a delayed call and a sequence behind, to see whether they outlive
// a scene load.
class Lingerer : public Recorder {
public:
    // The name is registered on construction, so it is known by the time start() invokes it.
    explicit Lingerer(Journal& journal) : Recorder(journal) {
        register_call("Later", [this] { note("call"); });
    }
    // Calls the base first so that the start is still noted. The call and the sequence are both
    // due half a second after this point.
    void start() override {
        Recorder::start();
        invoke("Later", 0.5);
        start_sequence(waiting());
    }

private:
    // Waits once and ends, so one start leaves at most one "resumed" in the journal.
    engine::Sequence waiting() {
        co_await engine::wait_seconds(0.5);
        note("resumed");
    }
};

// Boot, Menu and GamePlay; each scene has one recorded root object named after it.
class Scenes : public ::testing::Test {
protected:
    // Declared before the engine because members are destroyed in reverse order: recorders still
    // alive when the engine shuts down write to this journal.
    Journal journal;
    engine::Engine engine;
    // Read each time Menu is built, not when the list is set, so a test may fill it in after SetUp
    // and change it between loads.
    std::function<void(engine::Engine&)> extra_in_menu;

    void SetUp() override {
        auto scene = [this](const char* name) {
            return [this, name](engine::Engine& e) {
                e.create_object(name).add_component<Recorder>(journal);
                // Compared as a string_view because == on two const char* would compare addresses.
                if (std::string_view(name) == "Menu" && extra_in_menu) extra_in_menu(e);
            };
        };
        // The order gives the indexes that the tests use: Boot is 0, Menu 1 and GamePlay 2, which
        // makes 3 the first index out of range.
        engine.scenes().set_build_list(
            {{"Boot", scene("Boot")}, {"Menu", scene("Menu")}, {"GamePlay", scene("GamePlay")}});
    }
    bool exists(const char* name) const { return engine.find(name) != nullptr; }
};

TEST_F(Scenes, BuildListNamesMatchWithoutRegardToCase) {
    ASSERT_EQ(engine.scenes().scene_count(), 3u);
    EXPECT_EQ(engine.scenes().scene_name(2), "GamePlay");
    struct Case {
        const char* name;
        int index;
    };
    // Only case is ignored: "Game Play" with a space is a different name, and an unknown name
    // gives -1.
    for (const Case& c : {Case{"Boot", 0}, Case{"menu", 1}, Case{"gameplay", 2},
                          Case{"GAMEPLAY", 2}, Case{"Game Play", -1}, Case{"", -1}})
        EXPECT_EQ(engine.scenes().index_of(c.name), c.index) << c.name;
}

TEST_F(Scenes, LoadByNameInAnyCaseOrByIndex) {
    struct Case {
        const char* what;
        void (*request)(engine::SceneManager&);
    };
    const Case cases[] = {
        {"exact name", [](engine::SceneManager& s) { s.load("GamePlay"); }},
        {"lower case", [](engine::SceneManager& s) { s.load("gameplay"); }},
        {"index", [](engine::SceneManager& s) { s.load(2); }},
        {"now, lower case", [](engine::SceneManager& s) { s.load_now("gameplay"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Goes back to Menu so that each case has a real change of scene to make, rather than
        // finding GamePlay left by the case before.
        engine.scenes().load_now("Menu");
        c.request(engine.scenes());
        // load() needs this frame to take effect. load_now() has already replaced the scene by
        // here, and the frame must not undo that.
        engine.frame();
        EXPECT_EQ(engine.scenes().active_name(), "GamePlay");
        EXPECT_EQ(engine.scenes().active_index(), 2);
        EXPECT_TRUE(exists("GamePlay"));
        EXPECT_FALSE(exists("Menu"));
    }
}

TEST_F(Scenes, PlainLoadDuringAFrameTakesEffectAfterThatFrame) {
    extra_in_menu = [this](engine::Engine& e) {
        // Capturing the engine by reference is sound because it belongs to the fixture and
        // outlives the scene that holds this script.
        e.create_object("Requester").add_component<engine_test::Script>([&e, this] {
            e.scenes().load("gameplay");
            journal.push_back("Requester:requested");
        });
    };
    engine.scenes().load_now("Menu");
    journal.clear();
    engine.frame();
    // The request falls between update and late_update, yet Menu still gets the rest of its hooks
    // before it is torn down. GamePlay is created in the same frame, but its start waits for the
    // next one.
    EXPECT_EQ(engine_test::only(journal, {"start", "update", "requested", "late_update", "on_gui",
                                          "disable", "destroy", "awake", "enable"}),
              (Journal{"Menu:start", "Menu:update", "Requester:requested", "Menu:late_update",
                       "Menu:on_gui", "Menu:disable", "Menu:destroy", "GamePlay:awake",
                       "GamePlay:enable"}));
    EXPECT_FALSE(engine.scenes().load_pending());
    EXPECT_TRUE(exists("GamePlay"));
    EXPECT_FALSE(exists("Requester"));

    journal.clear();
    engine.frame();
    EXPECT_EQ(engine_test::only(journal, {"start", "update"}),
              (Journal{"GamePlay:start", "GamePlay:update"}));
}

TEST_F(Scenes, AsynchronousLoadIsDoneWhenTheSceneIsReplacedAFewFramesLater) {
    // A marker for this test alone: it is not passed to the engine, it means that set_async_frames
    // is left uncalled.
    constexpr int by_default = -1;
    struct Case {
        int frames_asked;
        int frames_taken;
    };
    // The default case has to come first, because a count set by a later case stays on the engine.
    // Asking for 0 frames still takes one.
    for (const Case& c : {Case{by_default, 3}, Case{1, 1}, Case{5, 5}, Case{0, 1}}) {
        SCOPED_TRACE(testing::Message() << "asked " << c.frames_asked);
        if (c.frames_asked != by_default) engine.scenes().set_async_frames(c.frames_asked);
        engine.scenes().load_now("Menu");
        auto load = engine.scenes().load_async("gameplay");
        ASSERT_TRUE(load);
        EXPECT_EQ(load->scene_index(), 2);
        // Taken before any frame has run, so the very first frame must already move the progress
        // on.
        float progress = load->progress();
        // Runs all but the last frame. With 5 frames taken, four pass here with Menu still
        // standing and progress rising below 1; with 1 the loop is skipped.
        for (int frame = 1; frame < c.frames_taken; ++frame) {
            engine.frame();
            EXPECT_FALSE(load->is_done());
            EXPECT_TRUE(exists("Menu"));
            EXPECT_GT(load->progress(), progress);
            EXPECT_LT(load->progress(), 1.0f);
            progress = load->progress();
        }
        journal.clear();
        engine.frame();
        EXPECT_TRUE(load->is_done());
        EXPECT_EQ(load->progress(), 1.0f);
        EXPECT_EQ(engine.scenes().active_name(), "GamePlay");
        EXPECT_FALSE(exists("Menu"));
        // Replaced at the start of the frame: the new scene already ran it.
        EXPECT_TRUE(engine_test::has(journal, "GamePlay:update"));
    }
}

TEST_F(Scenes, ObjectsKeptAcrossLoadsSurviveWithTheirPendingWork) {
    // Replaces the list from SetUp, since this test needs a Boot with one root that is kept and
    // one that is not, each with the same work pending.
    engine.scenes().set_build_list({
        {"Boot",
         [this](engine::Engine& e) {
             GameObject& keeper = e.create_object("Keeper");
             keeper.add_component<Lingerer>(journal);
             e.keep_across_loads(keeper.add_child("Part"));  // keeps the whole root
             e.create_object("Plain").add_component<Lingerer>(journal);
         }},
        {"Menu",
         [this](engine::Engine& e) { e.create_object("Menu").add_component<Recorder>(journal); }},
    });
    engine.scenes().load_now("Boot");
    engine.frame(0.25);  // both start, and leave a call and a sequence due at 0.75
    // A checked reference, so that it shows this very component survived and not just that some
    // object named Keeper exists.
    engine::Ref<Lingerer> keeper = engine.find("Keeper")->get_component<Lingerer>();

    journal.clear();
    engine.scenes().load_now("Menu");
    // Keeper is missing from the list on purpose: it is neither torn down nor created a second
    // time.
    EXPECT_EQ(journal, (Journal{"Plain:disable", "Plain:destroy", "Menu:awake", "Menu:enable"}));
    EXPECT_TRUE(keeper);
    EXPECT_TRUE(exists("Keeper/Part"));
    EXPECT_FALSE(exists("Plain"));

    journal.clear();
    // Time runs from 0.25 to 1.25 and passes the due time of 0.75 in the second frame. Plain's
    // call and sequence were due then too, and their absence shows that they went with their
    // object.
    engine.run_frames(4, 0.25);
    EXPECT_EQ(engine_test::only(
                  journal, {"awake", "enable", "start", "call", "resumed", "disable", "destroy"}),
              (Journal{"Menu:start", "Keeper:call", "Keeper:resumed"}));

    // A survivor is kept again by the next load without asking.
    engine.scenes().load_now("Menu");
    EXPECT_TRUE(keeper);
}

TEST_F(Scenes, UnknownSceneWritesALogLineAndNothingElse) {
    struct Case {
        const char* what;
        void (*request)(engine::SceneManager&);
    };
    const Case cases[] = {
        {"load by name", [](engine::SceneManager& s) { s.load("Garage"); }},
        {"load by index", [](engine::SceneManager& s) { s.load(3); }},
        {"load by negative index", [](engine::SceneManager& s) { s.load(-1); }},
        {"asynchronous load",
         [](engine::SceneManager& s) { EXPECT_EQ(s.load_async("Garage"), nullptr); }},
        {"load now", [](engine::SceneManager& s) { s.load_now("Garage"); }},
    };
    engine.scenes().load_now("Menu");
    // Lets Menu start before the journal is cleared, so that its start cannot be taken for an
    // effect of the request.
    engine.frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        journal.clear();
        // A new capture for each case, so the count of one below is that request's own line.
        engine::LogCapture log;
        c.request(engine.scenes());
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_FALSE(engine.scenes().load_pending());
        // One more than the three frames an asynchronous load takes by default, so a load queued
        // by mistake would have shown. The second count of log lines checks that the complaint is
        // not repeated each frame.
        engine.run_frames(4);
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(engine.scenes().active_name(), "Menu");
        EXPECT_TRUE(engine_test::without_frame_hooks(journal).empty());
    }
}

/// Makes scene requests from its hooks, as an outgoing scene's code may.
class Requester : public Recorder {
public:
    // on_disable picks which of the two teardown hooks makes the request; the other just records.
    Requester(Journal& journal, std::function<void(engine::SceneManager&)> request, bool on_disable)
        : Recorder(journal), request_(std::move(request)), on_disable_(on_disable) {}
    void on_disable() override {
        Recorder::on_disable();
        if (on_disable_) request_(engine().scenes());
    }
    void on_destroy() override {
        Recorder::on_destroy();
        if (!on_disable_) request_(engine().scenes());
    }

private:
    std::function<void(engine::SceneManager&)> request_;
    bool on_disable_;
};

// Runs each kind of request from both hooks, eight rounds in all. The load already under way must
// win, and the late request must leave one log line and nothing pending.
TEST_F(Scenes, RequestsTheOutgoingSceneMakesWhileItIsTornDownAreDropped) {
    struct Case {
        const char* what;
        void (*request)(engine::SceneManager&);
    };
    const Case cases[] = {
        {"load", [](engine::SceneManager& s) { s.load("GamePlay"); }},
        {"load by index", [](engine::SceneManager& s) { s.load(2); }},
        {"asynchronous load", [](engine::SceneManager& s) { EXPECT_EQ(s.load_async("GamePlay"), nullptr); }},
        {"load now", [](engine::SceneManager& s) { s.load_now("GamePlay"); }},
    };
    for (const Case& c : cases)
        for (bool on_disable : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.what << (on_disable ? " from on_disable" : " from on_destroy"));
            // The case is captured by reference, which holds because Menu is built inside this
            // round, while the table of cases is alive. The next round replaces the function
            // before it loads Menu again.
            extra_in_menu = [this, &c, on_disable](engine::Engine& e) {
                e.create_object("Requester").add_component<Requester>(journal, c.request, on_disable);
            };
            engine.scenes().load_now("Menu");
            engine.frame();
            engine::LogCapture log;
            engine.scenes().load("Boot");
            // Menu is torn down at the end of this frame, and it is then that Requester asks for
            // another scene.
            engine.frame();
            EXPECT_EQ(engine.scenes().active_name(), "Boot");
            EXPECT_EQ(log.lines().size(), 1u);
            EXPECT_FALSE(engine.scenes().load_pending());
            // Long enough for an asynchronous load of the default three frames to come through if
            // it had been accepted.
            engine.run_frames(5);
            EXPECT_EQ(engine.scenes().active_name(), "Boot");
            EXPECT_TRUE(exists("Boot"));
            EXPECT_FALSE(exists("GamePlay"));
            EXPECT_FALSE(exists("Requester"));
        }
}

TEST_F(Scenes, AnOlderAsynchronousLoadNeverReplacesANewerPlainOne) {
    struct Case {
        const char* what;
        int frames_between;  // frames run between the asynchronous and the plain request
        bool plain_inside_frame;
    };
    for (const Case& c : {Case{"same frame", 0, true}, Case{"next frame", 1, true},
                          Case{"two frames later", 2, true}, Case{"between frames", 1, false}}) {
        SCOPED_TRACE(c.what);
        // Five frames leave room for the plain request to arrive while the asynchronous one is
        // still waiting, even two frames later.
        engine.scenes().set_async_frames(5);
        engine.scenes().load_now("Menu");
        engine.frame();
        bool armed = false;
        // The script runs every frame but acts only when armed, which puts the plain request
        // inside a chosen frame. It refers to a local of this round, so it must be gone before the
        // round ends; it goes with Menu when Boot is loaded.
        engine.create_object("Script").add_component<engine_test::Script>([this, &armed] {
            if (armed) engine.scenes().load("Boot");
            armed = false;
        });
        auto load = engine.scenes().load_async("GamePlay");
        ASSERT_TRUE(load);
        engine.run_frames(c.frames_between);
        if (c.plain_inside_frame)
            armed = true;
        else
            engine.scenes().load("Boot");
        // Passes the point where the asynchronous load was due, so it would have replaced Boot by
        // now if it were still waiting.
        engine.run_frames(6);
        EXPECT_EQ(engine.scenes().active_name(), "Boot");
        EXPECT_FALSE(exists("GamePlay"));
        // The overtaken load does not report itself done, so code that waits for is_done() on such
        // a handle would go on waiting.
        EXPECT_FALSE(load->is_done());
    }
}

TEST_F(Scenes, AnAsynchronousLoadMadeAfterAPlainOneFollowsIt) {
    engine.scenes().load_now("Menu");
    engine.create_object("Script").add_component<engine_test::Script>([this] {
        if (engine.scenes().active_name() != "Menu") return;
        // The reverse order of the test before: here the asynchronous request is the newer one, so
        // the plain load must not cancel it. Boot comes in at the end of this frame and GamePlay
        // replaces it within three more.
        engine.scenes().load("Boot");
        engine.scenes().load_async("GamePlay");
    });
    engine.frame();
    EXPECT_EQ(engine.scenes().active_name(), "Boot");
    engine.run_frames(3);
    EXPECT_EQ(engine.scenes().active_name(), "GamePlay");
}

TEST_F(Scenes, LoadNowInsideAFrameLoadsWhenTheFrameEnds) {
    extra_in_menu = [this](engine::Engine& e) {
        e.create_object("Requester").add_component<engine_test::Script>([&e, this] {
            e.scenes().load_now("GamePlay");
            journal.push_back("Requester:requested");
        });
    };
    // Made outside a frame, so this one replaces the scene at once. The capture starts after it
    // and counts only what the request inside the frame logs.
    engine.scenes().load_now("Menu");
    journal.clear();
    engine::LogCapture log;
    engine.frame();
    // The frame runs to its end over the objects it started with; then the scene is replaced.
    EXPECT_EQ(engine_test::only(journal, {"update", "requested", "late_update", "on_gui", "destroy", "awake"}),
              (Journal{"Menu:update", "Requester:requested", "Menu:late_update", "Menu:on_gui", "Menu:destroy",
                       "GamePlay:awake"}));
    EXPECT_EQ(engine.scenes().active_name(), "GamePlay");
    // A load_now that has to wait says so with one log line; it is put off, not refused.
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(Scenes, LoadNowFromANewSceneAsItLoadsWaitsForTheLoadToEnd) {
    extra_in_menu = [](engine::Engine& e) {
        // Its awake runs while Menu is still being loaded, so the request arrives in the middle of
        // another load.
        struct Impatient : engine::Component {
            void awake() override { engine().scenes().load_now("GamePlay"); }
        };
        e.create_object("Impatient").add_component<Impatient>();
    };
    engine::LogCapture log;
    engine.scenes().load_now("Menu");
    // One scene at a time: the menu stands whole until the end of the next frame.
    EXPECT_EQ(engine.scenes().active_name(), "Menu");
    EXPECT_TRUE(exists("Menu"));
    EXPECT_FALSE(exists("GamePlay"));
    EXPECT_EQ(log.lines().size(), 1u);
    // The hook has served its purpose; cleared, it could not add another Impatient if Menu were
    // built again.
    extra_in_menu = nullptr;
    engine.frame();
    EXPECT_EQ(engine.scenes().active_name(), "GamePlay");
    EXPECT_FALSE(exists("Menu"));
    // Menu had two roots, its recorded one and Impatient. A count of one shows that both are gone
    // and that GamePlay was built once.
    EXPECT_EQ(engine.root_count(), 1u);
}

}  // namespace

TEST_F(Scenes, ABuilderThatThrowsLeavesTheEngineRunningObjectsAsBefore) {
    // Menu's builder has already created its recorded root when this throws, so the load breaks
    // off halfway through a scene.
    extra_in_menu = [](engine::Engine&) { throw std::runtime_error("the menu's data is broken"); };
    // The exception must reach the caller of load_now rather than be swallowed by the scene
    // manager.
    EXPECT_THROW(engine.scenes().load_now("Menu"), std::runtime_error);
    journal.clear();
    // Not stuck in building: a new object is created at once, and the next load works.
    engine.create_object("After").add_component<Recorder>(journal);
    // Stops the test here on an empty journal, because front() on an empty container is undefined.
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal.front(), "After:awake");
    engine.scenes().load_now("GamePlay");
    engine.frame();
    EXPECT_TRUE(exists("GamePlay"));
}

namespace {

TEST_F(Scenes, EachSceneStartsUnderTheDefaultSkyAndLight) {
    extra_in_menu = [](engine::Engine& e) {
        e.render_settings().ambient = {0.1f, 0.1f, 0.2f, 1.0f};
        e.render_settings().night_lights = 1.0f;
    };
    engine.scenes().load_now("Menu");
    // What the builder sets must still hold after the load, so the defaults have to be restored
    // before the builder runs, not after it.
    EXPECT_EQ(engine.render_settings().night_lights, 1.0f);
    engine.scenes().load_now("GamePlay");
    // Ambient is compared with a default-constructed object, so the test keeps working if the
    // default colour changes.
    const engine::RenderSettings defaults;
    EXPECT_EQ(engine.render_settings().ambient, defaults.ambient);
    EXPECT_EQ(engine.render_settings().night_lights, 0.0f);
    EXPECT_EQ(engine.render_settings().skybox, nullptr);
}

}  // namespace
