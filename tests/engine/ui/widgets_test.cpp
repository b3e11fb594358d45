// The widget model: image fill, button clicks, and contacts handed to both objects.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/ui/widgets.hpp"
#include "tests/engine/recorder.hpp"

namespace {

using engine::GameObject;
using engine_test::Journal;

TEST(Image, FillAmountIsHeldWithinZeroAndOne) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float asked;
        float held;
    };
    // NaN is the case a plain clamp misses: it compares false with both bounds and would pass
    // through unchanged, while here it must become 0.
    const Case cases[] = {
        {0.5f, 0.5f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {-0.1f, 0.0f},
        {1.5f, 1.0f}, {inf, 1.0f},  {-inf, 0.0f}, {std::nanf(""), 0.0f},
    };
    engine::Engine engine;
    auto& image = engine.create_object("Gauge").add_component<engine::Image>();
    // A new image is full until told otherwise.
    EXPECT_EQ(image.fill_amount(), 1.0f);
    for (const Case& c : cases) {
        // One image serves all the cases, so each call must replace what the previous one left, as
        // when -0.1 follows 1.
        image.set_fill_amount(c.asked);
        EXPECT_EQ(image.fill_amount(), c.held) << "asked " << c.asked;
    }
}

class Buttons : public ::testing::Test {
protected:
    engine::Engine engine;
    std::vector<std::string> clicks;
    // Points at a component owned by the loaded scene. Loading a scene again leaves the old
    // pointer stale, so the build function assigns it anew.
    engine::Button* button = nullptr;

    void SetUp() override {
        engine_test::load_single_scene(engine, [this](engine::Engine& e) {
            button =
                &e.create_object("Canvas").add_child("OkButton").add_component<engine::Button>();
            button->add_listener([this] { clicks.push_back("first"); });
            button->add_listener([this] { clicks.push_back("second"); });
        });
        engine.frame();
    }
};

// Two clicks give four entries: a listener stays registered after it was called, and click returns
// true when it went through.
TEST_F(Buttons, ClickCallsTheListenersInOrder) {
    EXPECT_TRUE(button->click());
    EXPECT_TRUE(button->click());
    EXPECT_EQ(clicks, (std::vector<std::string>{"first", "second", "first", "second"}));
}

TEST_F(Buttons, ClickIsRefusedWhileHiddenNotInteractableOrSwitchedOff) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas below capture nothing and get the engine and
        // the button as arguments at the time of the case.
        void (*make_refuse)(engine::Engine&, engine::Button&);
    };
    const Case cases[] = {
        {"hidden", [](engine::Engine&, engine::Button& b) { b.game_object().set_active(false); }},
        {"parent hidden",
         [](engine::Engine& e, engine::Button&) { e.find("Canvas")->set_active(false); }},
        {"not interactable", [](engine::Engine&, engine::Button& b) { b.interactable = false; }},
        {"switched off", [](engine::Engine&, engine::Button& b) { b.set_enabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case leaves its object hidden or switched off, so the scene is loaded afresh to
        // make the button clickable again. This must come before make_refuse, which needs the new
        // button.
        SetUp();
        clicks.clear();
        c.make_refuse(engine, *button);
        EXPECT_FALSE(button->click());
        EXPECT_TRUE(clicks.empty());
    }
}

TEST_F(Buttons, ButtonNeverShownRefusesClicks) {
    // Replaces the fixture's scene. The object is made inactive before it gets its button and no
    // frame runs, so the button has not been shown at any time before the click.
    engine_test::load_single_scene(engine, [this](engine::Engine& e) {
        GameObject& hidden = e.create_object("Hidden");
        hidden.set_active(false);
        button = &hidden.add_component<engine::Button>();
        button->add_listener([this] { clicks.push_back("click"); });
    });
    EXPECT_FALSE(button->click());
    EXPECT_TRUE(clicks.empty());
}

// A trigger contact between a bus and a camera volume, each with a recorder beside its collider.
class Contacts : public ::testing::Test {
protected:
    // Declared before the engine and so destroyed after it, because the recorders living in the
    // engine's scene write into it.
    Journal journal;
    engine::Engine engine;
    engine::Collider* bus = nullptr;
    engine::Collider* camera = nullptr;

    void SetUp() override {
        engine_test::load_single_scene(engine, [this](engine::Engine& e) {
            GameObject& bus_object = e.create_object("Bus");
            bus = &bus_object.add_component<engine::Collider>();
            bus_object.add_component<engine_test::Recorder>(journal);
            GameObject& camera_object = e.create_object("Camera");
            camera = &camera_object.add_component<engine::Collider>();
            // Only the camera is a trigger, yet the bus is expected to hear the contact as well.
            camera->is_trigger = true;
            camera_object.add_component<engine_test::Recorder>(journal);
            // A second recorder that is switched off. No expected journal names it, so a contact
            // reaching it would fail the comparisons.
            camera_object.add_component<engine_test::Recorder>(journal, "Off").set_enabled(false);
        });
        engine.frame();
        // Drops what the recorders wrote while the scene started.
        journal.clear();
    }
    // Keeps only the contact words, so that other callbacks, such as those from switching objects,
    // do not disturb the comparisons.
    Journal contacts() const { return engine_test::only(journal, {"enter", "stay", "exit"}); }
};

// Reads which collider a contact named, beside the recorder's journal.
class OtherReader : public engine::Component {
public:
    engine::Collider* other = nullptr;
    void on_trigger_enter(engine::Collider& c) override { other = &c; }
};

TEST_F(Contacts, BothObjectsHearEachPhaseNamingTheOther) {
    struct Case {
        engine::ContactPhase phase;
        const char* word;
    };
    const Case cases[] = {
        {engine::ContactPhase::enter, "enter"},
        {engine::ContactPhase::stay, "stay"},
        {engine::ContactPhase::exit, "exit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        journal.clear();
        // The order of the arguments sets the order of the journal: the camera is passed first and
        // hears first, then the bus.
        engine::deliver_contact(c.phase, *camera, *bus);
        EXPECT_EQ(contacts(), (Journal{std::string("Camera:") + c.word + " Bus",
                                       std::string("Bus:") + c.word + " Camera"}));
    }

    auto& reader = bus->game_object().add_component<OtherReader>();
    // Compares the collider itself and not just a name: the reader on the bus must be handed the
    // camera's collider. It was added a moment ago, with no frame run in between.
    engine::deliver_contact(engine::ContactPhase::enter, *bus, *camera);
    EXPECT_EQ(reader.other, camera);
}

TEST_F(Contacts, OnlyRunningComponentsHearThem) {
    // The camera's collider is still passed to the delivery, but its object is hidden, so only the
    // bus writes a line.
    engine.find("Camera")->set_active(false);
    engine::deliver_contact(engine::ContactPhase::enter, *bus, *camera);
    EXPECT_EQ(contacts(), Journal{"Bus:enter Camera"});

    journal.clear();
    engine.find("Camera")->set_active(true);
    // The roles are swapped: the camera is back, and the bus stays active with just its recorder
    // switched off.
    bus->game_object().get_component<engine_test::Recorder>()->set_enabled(false);
    engine::deliver_contact(engine::ContactPhase::stay, *bus, *camera);
    EXPECT_EQ(contacts(), Journal{"Camera:stay Bus"});
}

}  // namespace
