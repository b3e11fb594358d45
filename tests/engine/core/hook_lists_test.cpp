// The frame walks only the components that have a hook, yet meets them in hierarchy order
// however they were switched on; tags and the sound's listener follow every change.

#include <gtest/gtest.h>

#include "engine/render/scene_view.hpp"
#include "tests/engine/recorder.hpp"

namespace {

using engine::GameObject;
using engine::Hook;
using engine_test::Journal;
using engine_test::Recorder;

/// Writes its update only; has no other frame hook.
class UpdateOnly : public engine::Component {
public:
    explicit UpdateOnly(Journal& journal) : journal_(journal) {}
    // An entry carries only the object's name, so two of these on one object write the same text
    // twice. A journal then shows how often and at which object they ran, but not which of the two
    // came first.
    void update() override { journal_.push_back(game_object().name() + ":update"); }

private:
    Journal& journal_;
};

class NoHooks : public engine::Component {
public:
    void on_enable() override {}
};

/// A subclass that overrides nothing still has its base's hooks.
class QuietRecorder : public Recorder {
public:
    using Recorder::Recorder;
};

class HookLists : public ::testing::Test {
protected:
    // Declared before the engine so that it is destroyed after it: components hold a reference to
    // the journal and may still write to it as the engine goes.
    Journal journal;
    engine::Engine engine;

    void load(std::function<void(engine::Engine&)> build) { engine_test::load_single_scene(engine, std::move(build)); }
    // Clears the journal first, so what loading, switching or earlier frames wrote does not count,
    // then runs one short frame and keeps only its update entries, in the order they were written.
    Journal updates() {
        journal.clear();
        engine.frame(0.005);
        return engine_test::only(journal, {"update"});
    }
};

// Components are numbered in the order they were added: 0 is UpdateOnly, 1 NoHooks, 2
// QuietRecorder. NoHooks does override on_enable, which must not make it count as having update or
// on_gui.
TEST_F(HookLists, AComponentHasTheHooksItsClassOverrides) {
    load([this](engine::Engine& e) {
        GameObject& o = e.create_object("O");
        o.add_component<UpdateOnly>(journal);
        o.add_component<NoHooks>();
        o.add_component<QuietRecorder>(journal);
    });
    GameObject& o = *engine.find("O");
    struct Case {
        std::size_t component;
        Hook hook;
        bool has;
    };
    for (const Case& c : {Case{0, Hook::update, true}, Case{0, Hook::fixed_update, false},
                          Case{0, Hook::late_update, false}, Case{0, Hook::on_gui, false},
                          Case{1, Hook::update, false}, Case{1, Hook::on_gui, false},
                          Case{2, Hook::fixed_update, true}, Case{2, Hook::on_gui, true}})
        EXPECT_EQ(o.component(c.component).has_hook(c.hook), c.has) << c.component;
}

TEST_F(HookLists, ComponentsSwitchedOnInAnyOrderRunInHierarchyOrder) {
    load([this](engine::Engine& e) {
        for (const char* name : {"A", "B", "C"}) {
            GameObject& root = e.create_object(name);
            root.add_component<UpdateOnly>(journal);
            root.add_child(std::string(name) + "1").add_component<UpdateOnly>(journal);
        }
    });
    engine.frame(0.005);
    for (const char* name : {"A", "B", "C"}) engine.find(name)->set_active(false);
    // A1 is switched on while its parent A is still off, so it can only come alive with A, the
    // last in this list. The order of switching is thus far from the order of the hierarchy.
    for (const char* name : {"C", "A1", "B", "A"}) engine.find(name)->set_active(true);
    // Off and on again, B1 becomes the last of all to be switched on, yet it must still run
    // between B and C.
    engine.find("B1")->set_active(false);
    engine.find("B1")->set_active(true);
    EXPECT_EQ(updates(), (Journal{"A:update", "A1:update", "B:update", "B1:update", "C:update", "C1:update"}));

    // A component added later to an early object runs in its place, not at the end.
    engine.find("A")->add_component<UpdateOnly>(journal);
    // B2 goes behind B1 among B's children, so its place is before C, although C was there first.
    engine.find("B")->add_child("B2").add_component<UpdateOnly>(journal);
    EXPECT_EQ(updates(), (Journal{"A:update", "A:update", "A1:update", "B:update", "B1:update", "B2:update",
                                  "C:update", "C1:update"}));
}

TEST_F(HookLists, WhatAHookShowsAheadRunsInTheSameWalkAndWhatItHidesDoesNot) {
    bool act = false;
    // The roots stand in the order A, B, Switch, C, D, E. When Switch runs, the walk has passed A
    // and B and has C, D and E still ahead. The flag is captured by reference so that the test can
    // turn the switching on for a single frame.
    load([this, &act](engine::Engine& e) {
        for (const char* name : {"A", "B"}) e.create_object(name).add_component<UpdateOnly>(journal);
        e.create_object("Switch").add_component<engine_test::Script>([&e, &act] {
            if (!act) return;
            // Behind the walk's place A runs from the next frame on; ahead of it C stops, D runs now.
            e.find("A")->set_active(true);
            e.find("C")->set_active(false);
            e.find("D")->set_active(true);
        });
        for (const char* name : {"C", "D", "E"}) e.create_object(name).add_component<UpdateOnly>(journal);
    });
    // With the flag still false, Switch changes nothing here, so every object has been through a
    // frame before the one that counts.
    engine.frame(0.005);
    engine.find("A")->set_active(false);
    engine.find("D")->set_active(false);
    act = true;
    // A was shown too late for this walk, C was hidden before its turn, and D was shown before its
    // turn. B and E were never touched.
    EXPECT_EQ(updates(), (Journal{"B:update", "D:update", "E:update"}));
    act = false;
    // Switch is idle again, so the changes of the last frame simply stand: A now runs in its place
    // at the front, and C stays hidden.
    EXPECT_EQ(updates(), (Journal{"A:update", "B:update", "D:update", "E:update"}));
}

/// Shows the object named `name` as it is switched off.
class ShowOnDisable : public engine::Component {
public:
    explicit ShowOnDisable(std::string name) : name_(std::move(name)) {}
    // The result of the lookup is used unchecked, so the named object must still exist when this
    // one is switched off. The test sees to that by putting it under a kept object.
    void on_disable() override { engine().find(name_)->set_active(true); }

private:
    std::string name_;
};

TEST_F(HookLists, WhatTheOutgoingSceneShowsOfAKeptObjectRunsBeforeTheNewScene) {
    engine.scenes().set_build_list({{"Old",
                                     [this](engine::Engine& e) {
                                         GameObject& kept = e.create_object("Kept");
                                         kept.add_component<UpdateOnly>(journal);
                                         e.keep_across_loads(kept);
                                         e.create_object("Leaving").add_component<ShowOnDisable>("Kept/Child");
                                         kept.add_child("Child").add_component<UpdateOnly>(journal);
                                         // Child starts hidden, so it can only run later if
                                         // Leaving's on_disable shows it.
                                         e.find("Kept/Child")->set_active(false);
                                     }},
                                    {"New",
                                     [this](engine::Engine& e) {
                                         e.create_object("Fresh").add_component<UpdateOnly>(journal);
                                     }}});
    engine.scenes().load_now("Old");
    engine.frame(0.005);
    // Loading New switches Leaving off, and its on_disable shows Child while the load is under
    // way. Child must take its place under Kept, ahead of Fresh.
    engine.scenes().load_now("New");
    EXPECT_EQ(updates(), (Journal{"Kept:update", "Child:update", "Fresh:update"}));
}

TEST_F(HookLists, TagsFollowRetaggingHidingAndDestruction) {
    load([](engine::Engine& e) {
        e.create_object("First").add_child("Deep");
        e.create_object("Second").set_tag("Player");
    });
    GameObject& deep = *engine.find("First/Deep");
    GameObject& second = *engine.find("Second");
    EXPECT_EQ(engine.find_with_tag("Player"), &second);

    // Tagged later, but first in hierarchy order.
    deep.set_tag("Player");
    EXPECT_EQ(engine.find_with_tag("Player"), &deep);
    EXPECT_EQ(engine.find_all_with_tag("Player"), (std::vector<GameObject*>{&deep, &second}));

    // Hiding the parent is enough: Deep keeps its tag and its own switch, but the search passes
    // over it until First is shown again.
    engine.find("First")->set_active(false);
    EXPECT_EQ(engine.find_with_tag("Player"), &second);
    engine.find("First")->set_active(true);
    deep.set_tag("Untagged");
    EXPECT_EQ(engine.find_with_tag("Player"), &second);
    // Untagged objects can be looked up like others. First was never given a tag and precedes
    // Deep, which has just become untagged too.
    EXPECT_EQ(engine.find_with_tag("Untagged"), engine.find("First"));

    // The reference `second` must not be used after this. The lookups below come after a frame has
    // passed.
    engine.destroy(second);
    engine.frame(0.005);
    EXPECT_EQ(engine.find_with_tag("Player"), nullptr);
    EXPECT_TRUE(engine.find_all_with_tag("Player").empty());
}

/// Looks for a tagged object as its scene is torn down.
class TagSeeker : public engine::Component {
public:
    // Holds a reference to the caller's pointer, so the result outlives the component; the pointer
    // itself must outlive it too.
    explicit TagSeeker(GameObject*& found) : found_(found) {}
    void on_destroy() override { found_ = engine().find_with_tag("Marker"); }

private:
    GameObject*& found_;
};

TEST_F(HookLists, AnOutgoingSceneIsNotFoundByTagWhileItIsTornDown) {
    // Starts as something other than null, so the null expected at the end can only come from the
    // seeker's on_destroy having run and found nothing.
    GameObject* found = &engine.create_object("Placeholder");
    engine.scenes().set_build_list({{"Old",
                                     [&found](engine::Engine& e) {
                                         e.create_object("Seeker").add_component<TagSeeker>(found);
                                         e.create_object("Marked").set_tag("Marker");
                                     }},
                                    {"New", [](engine::Engine&) {}}});
    engine.scenes().load_now("Old");
    engine.scenes().load_now("New");
    EXPECT_EQ(found, nullptr);
}

TEST_F(HookLists, TheListenerFollowsTheCamerasAsTheyChange) {
    load([](engine::Engine& e) {
        e.create_object("Main").add_component<engine::Camera>();
        auto& map = e.create_object("Map").add_component<engine::Camera>();
        // Map covers only a corner of the screen. It stays on throughout, yet the listener never
        // goes to it, not even when both other cameras are off and the result is null.
        map.rect = {0.7f, 0.7f, 0.3f, 0.3f};
        e.create_object("Garage").add_component<engine::Camera>().depth = -1.0f;
    });
    const engine::Transform* main = &engine.find("Main")->transform();
    const engine::Transform* garage = &engine.find("Garage")->transform();
    EXPECT_EQ(engine.listener(), main);

    engine.find("Main")->set_active(false);
    EXPECT_EQ(engine.listener(), garage);
    engine.find("Garage")->get_component<engine::Camera>()->set_enabled(false);
    EXPECT_EQ(engine.listener(), nullptr);

    engine.find("Main")->set_active(true);
    engine.find("Garage")->get_component<engine::Camera>()->set_enabled(true);
    // The depth is a plain field, written without any call that tells the engine, and the listener
    // must follow it all the same.
    engine.find("Garage")->get_component<engine::Camera>()->depth = 0.0f;
    // Equal depths: the one drawn last, later in hierarchy order.
    EXPECT_EQ(engine.listener(), garage);
    // No frame runs between this and the check: the listener must leave a destroyed camera at
    // once.
    engine.destroy(*engine.find("Garage"));
    EXPECT_EQ(engine.listener(), main);
}

}  // namespace
