// The runner's steps, each played against a small scene whose every value is known: for each
// step the cases that hold and one that is wrong on purpose, which must be reported with its
// line and what was found. The steps that need the game itself play the real scenes.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "apps/sim/measures.hpp"
#include "apps/sim/runner.hpp"
#include "apps/sim/scenario.hpp"
#include "engine/anim/animator.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/euler_angles.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/wheeled_vehicle.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/material.hpp"
#include "engine/render/scene_view.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/widgets.hpp"
#include "src/platform/advert_service.hpp"
#include "src/platform/links.hpp"
#include "src/platform/picture_image.hpp"
#include "src/platform/vehicle_controller.hpp"
#include "tests/support/scoped_env.hpp"

namespace busline::sim {
namespace {

/// Draws one overlay box, as the day clock does.
class DayBox : public engine::Component {
public:
    // The text and the box are matched exactly elsewhere: `expect overlay` looks for "Day: 3", and
    // on the double-size notched screen the dump must give the box as 130, 30, 200 x 50. Changing
    // either here changes those tests too.
    void on_gui() override { engine().overlay().box({15, 15, 100, 25}, "Day: 3"); }
};

/// Logs every banner event it is handed, once its object starts.
class BannerListener : public engine::Component {
public:
    // The handler is registered when the component starts, so banner events reach it once the
    // scene runs. No rewarded handler is set, which is what lets the advert case show that a
    // rewarded event without a handler writes nothing.
    void start() override {
        // The log line carries both the code and the error's text, because the advert case reads
        // them back: code 1001 must give "banner 1001: no error", and code -1 "banner -1: code 3:
        // no advert to show".
        struct Logger : AdEventHandler {
            void on_ad_event(int code, const AdError& error) override {
                engine::log_line("banner " + std::to_string(code) + ": " + error.text());
            }
        };
        // No second reference to the logger is kept here, so its lifetime rests with the shared
        // pointer handed over.
        advert_service().set_banner_handler(std::make_shared<Logger>());
    }
};

// Places a button by its top left corner and size, in reference pixels from its parent's own
// corner. The reference returned lets the caller change the button afterwards, as Locked does to
// switch itself off.
engine::Button& button_at(engine::GameObject& parent, const std::string& name, glm::vec2 corner, glm::vec2 size,
                          std::function<void()> operation) {
    auto& o = parent.add_child(name);
    o.add_component<engine::UiRect>().place({0, 0}, size, {0, 0});
    // Both offsets move by the same amount, so the box shifts without changing size: corner (100,
    // 100) with size 200 x 100 ends up spanning 100..300 across and 100..200 down.
    o.get_component<engine::UiRect>()->offset_min += corner;
    o.get_component<engine::UiRect>()->offset_max += corner;
    auto& b = o.add_component<engine::Button>();
    b.add_listener(std::move(operation));
    return b;
}

/// The fixture: a crate with two materials, a sun, a sky, a screen with overlapping buttons.
void build_fixture(engine::Engine& engine) {
    // The material's name is what `expect sky` compares, and it does so by exact case: "nightsky"
    // must miss.
    engine.render_settings().skybox = engine::make_material("NightSky", engine::find_shader("Skybox"));

    // The values differ on each axis, so a step that mixed up two coordinates would not pass by
    // chance.
    auto& crate = engine.create_object("Crate");
    crate.transform().local_position = {1, 2, 3};
    crate.transform().local_rotation = engine::euler_rotation({0, 180, 0});
    auto& renderer = crate.add_component<engine::Renderer>();
    // The order of the two materials matters: Wood is entry 0 and Glass entry 1 in the steps that
    // name an entry. Wood is made without naming a shader, and the shader case expects it to read
    // as "Diffuse".
    renderer.materials.push_back(engine::make_material("Wood"));
    renderer.materials.back()->color = {0.5f, 0.25f, 1.0f, 1.0f};
    renderer.materials.push_back(engine::make_material("Glass", engine::find_shader("Transparent/Diffuse")));
    renderer.materials.back()->color = {0.55f, 0.72f, 0.82f, 0.35f};
    // The switched-off camera serves two cases: `expect disabled` has something to find, and the
    // fixture is left with no camera that fills the screen, which the camera steps must report.
    // Enabling it would break both.
    crate.add_component<engine::Camera>().set_enabled(false);
    // Just this one parameter is set. The parameter case also asks for "never", which is set
    // nowhere, and expects it to read as false.
    crate.add_component<engine::Animator>().set_bool("onOff", true);
    // The lid has no offset of its own, so its place in the world is the crate's, 1 2 3. Its turn
    // does differ: the rotation step must read the lid's own 90 0 0, while the heading step must
    // read 180, which comes from the crate.
    auto& lid = crate.add_child("Lid");
    lid.transform().local_rotation = engine::euler_rotation({90, 0, 0});

    auto& sun = engine.create_object("Sun");
    // These angles describe the same turn as 0 350 180, since half a turn about x equals half a
    // turn about y followed by half a turn about z. A comparison angle by angle would fail the
    // rotation case that asks for both.
    sun.transform().local_rotation = engine::euler_rotation({180, 170, 0});
    sun.add_component<engine::Light>().intensity = 0.5f;

    engine.create_object("DayClock").add_component<DayBox>();
    engine.create_object("Adverts").add_component<BannerListener>();

    // The canvas gets no rect and no widget, so it draws nothing itself and its children are laid
    // out against the safe part of the screen.
    auto& canvas = engine.create_object("Canvas");
    // Over covers the right half of Under: (100..300, 100..200) and (200..400, 100..200).
    button_at(canvas, "Under", {100, 100}, {200, 100}, [] { engine::log_line("under"); });
    // Added after Under and therefore drawn over it, so a touch between x 200 and 300 belongs to
    // Over. Swapping the two lines would turn the tap, press and finger cases round.
    button_at(canvas, "Over", {200, 100}, {200, 100}, [] { engine::log_line("over"); });
    // The listener still logs, so a touch that wrongly got through to the locked button would show
    // up as a "locked" line in the log.
    button_at(canvas, "Locked", {100, 300}, {200, 100}, [] { engine::log_line("locked"); }).interactable = false;
    button_at(canvas, "LinkButton", {500, 300}, {100, 100}, [] { open_link("https://example.org/a"); });
    button_at(canvas, "QuitButton", {700, 300}, {100, 100}, [] { request_quit(); });
    // This writes a program-wide setting, not something held by the scene, so the vehicle settings
    // case first expects it to be off before clicking.
    button_at(canvas, "WheelButton", {900, 300}, {100, 100}, [] { VehicleSettings::useSteeringWheel = true; });
    // With a factor of 0 the game clock stands still while frames go on, which is the state the
    // bounds test needs for `wait 1` to give up in.
    button_at(canvas, "Freeze", {1100, 300}, {100, 100}, [&engine] { engine.clock().set_time_scale(0.0); });
    // A dialog over the whole screen, shown by OpenDialog, with its own button.
    auto& dialog = canvas.add_child("Dialog");
    // Bleed lets the backdrop run past the notch to the screen's edges. The button inside it does
    // not bleed and is still placed from the safe area.
    dialog.add_component<engine::UiRect>().bleed = true;
    dialog.add_component<engine::Panel>().modal = true;
    button_at(dialog, "DialogOK", {600, 400}, {200, 100}, [] { engine::log_line("ok"); });
    // Hidden from the start, so that the dialog neither takes touches nor appears in a dump until
    // OpenDialog is clicked; `press Dialog` must report it as not on the screen.
    dialog.set_active(false);
    // The listener keeps a reference to the dialog, so the dialog must live as long as this
    // button; both are children of the same canvas.
    button_at(canvas, "OpenDialog", {1100, 500}, {100, 100}, [&dialog] { dialog.set_active(true); });
    // Without a rect the label fills its parent and is drawn over the buttons made before it. The
    // tap cases still reach those buttons, so they also show that a plain text does not take
    // touches.
    canvas.add_child("Label").add_component<engine::Text>().text = "Loading: 42%";
    auto& gauge = canvas.add_child("Gauge").add_component<PictureImage>();
    gauge.sprite = "sound_on";
    // Half full sits exactly on the edge of the bounds case: 1e-40 within 0.5 must hold, while
    // 1e-40 with no tolerance given must miss and report 0.5.
    gauge.set_fill_amount(0.5f);
}

// What one run left behind. The failure count comes from the runner and the misses are read back
// from its output, so comparing the two shows whether each failure was reported with its line.
struct Played {
    int failures = 0;
    /// The lines reporting a miss, each "t.scn:LINE: ...".
    std::vector<std::string> misses;
    // The whole output, kept both to search for messages that carry no line number and to print
    // when an expectation fails.
    std::string out;
};

// Parses and runs a scenario under the name "t.scn", which is the prefix of the reported lines.
// The options are taken by value, so each run can have its own.
Played play(const std::string& text, RunOptions options = {}) {
    ParseError error;
    auto scenario = parse_scenario(text, "t.scn", Runner::language(), error);
    if (!scenario) {
        // A scenario that does not parse gives back an empty result with zero failures, which
        // looks like a clean run to the caller. The failure added here is what makes the test
        // fail.
        ADD_FAILURE() << error.message;
        return {};
    }
    // Declared outside the inner block because the runner writes to it and must be gone before it
    // is read; the text then includes what was written while the runner was being destroyed.
    std::ostringstream out;
    Played played;
    {
        Runner runner(std::move(options), out);
        played.failures = runner.run(*scenario);
    }
    played.out = out.str();
    std::istringstream lines(played.out);
    // "t.scn:" is six characters long, so character 6 tells the two kinds of report apart: a digit
    // in "t.scn:5: expected ..." marks a step's miss, while the space in "t.scn: the scenario has
    // no steps" does not. The cast is needed because `isdigit` is undefined for a negative char.
    for (std::string l; std::getline(lines, l);)
        if (l.rfind("t.scn:", 0) == 0 && l.size() > 6 && std::isdigit(static_cast<unsigned char>(l[6])))
            played.misses.push_back(l);
    return played;
}

// The build list is replaced by the one small scene, so `start Fixture` finds it. The screen size
// is left at its default, which the off-screen messages give as 1280 x 720.
RunOptions fixture() {
    RunOptions options;
    options.build_list = {{"Fixture", build_fixture}};
    return options;
}

struct Case {
    const char* step;
    /// Played after "start Fixture" (line 1); the wrong one is on purpose.
    const char* text;
    /// The misses, in order, as they must start.
    std::vector<std::string> misses;
};

// Plays one case and compares its misses with those wanted, by their beginning, so a wanted text
// may stop before a value that is not fixed, as the tint case does after "got ". A miss does not
// end the run, so one case can list several.
void check(const Case& c, RunOptions options, const std::string& first_line) {
    SCOPED_TRACE(c.step);
    const Played played = play(first_line + "\n" + c.text, std::move(options));
    // The counts must agree before the loop below indexes both lists. A mismatch leaves just this
    // function, so the caller's next case is still played.
    ASSERT_EQ(played.misses.size(), c.misses.size()) << played.out;
    for (std::size_t i = 0; i < c.misses.size(); ++i)
        EXPECT_EQ(played.misses[i].rfind(c.misses[i], 0), 0u) << played.misses[i] << "\nwanted: " << c.misses[i];
    // This catches a failure that was counted but reported without a line number, which the list
    // of misses would not show.
    EXPECT_EQ(played.failures, static_cast<int>(c.misses.size()));
}

TEST(RunnerSteps, SeeTheWorld) {
    // The cases live in a temporary list that lasts as long as the loop, so holding each by
    // reference is fine. Each one gets a new fixture and a new runner, and nothing a case clicks
    // carries over through the scene.
    for (const Case& c : {
             Case{"position",
                  "expect position Crate 1 2 3 within 0\n"
                  "expect position Crate 1 2 3.5 within 0.6\n"
                  "expect position Crate/Lid 1 2 3 within 1e-6\n"
                  "expect position Crate 1 2 3.5 within 0.4\n",
                  {"t.scn:5: expected 'Crate' at 1 2 3.5 within 0.4, got 1 2 3 (0.5 m away)"}},
             Case{"heading, modulo 360",
                  "expect heading Crate 180 within 0.01\n"
                  "expect heading Crate -180 within 0.01\n"
                  "expect heading Crate 540 within 0.01\n"
                  "expect heading Crate 181 within 1.01\n"
                  "expect heading Crate/Lid 180 within 0.01\n"
                  "expect heading Crate 0 within 179\n",
                  {"t.scn:7: expected 'Crate' heading 0 within 179, got 180"}},
             Case{"rotation, as the angle between two rotations",
                  "expect rotation Crate 0 180 0 within 0.01\n"
                  "expect rotation Crate 0 -180 0 within 0.01\n"
                  "expect rotation Crate 180 0 180 within 0.01\n"
                  "expect rotation Sun 180 170 0 within 0.01\n"
                  "expect rotation Sun 0 350 180 within 0.01\n"
                  "expect rotation Crate/Lid 90 0 0 within 0.01\n"
                  "expect rotation Crate/Lid 0 0 0 within 0.01\n",
                  {"t.scn:8: expected 'Crate/Lid' turned 0 0 0 within 0.01, got 90 0 0 (90 degrees apart)"}},
             Case{"enabled and disabled, by class",
                  "expect enabled Crate Renderer\n"
                  "expect disabled Crate Camera\n"
                  "expect enabled Crate Camera\n"
                  "expect disabled Crate Light\n",
                  {"t.scn:4: expected the Camera of 'Crate' enabled, but it is disabled",
                   "t.scn:5: 'Crate' has no Light (it has Renderer, Camera, Animator)"}},
             Case{"material, any entry or one",
                  "expect material Crate Glass\n"
                  "expect material Crate 0 Wood\n"
                  "expect material Crate 1 Glass\n"
                  "expect material Crate 0 Glass\n"
                  "expect material Crate 2 Glass\n"
                  "expect material Sun Glass\n",
                  {"t.scn:5: expected material 0 of 'Crate' to be \"Glass\", got \"Wood\"",
                   "t.scn:6: 'Crate' has 2 materials, no entry 2", "t.scn:7: 'Sun' has no renderer"}},
             Case{"shader",
                  "expect shader Crate Transparent/Diffuse\n"
                  "expect shader Crate 0 Diffuse\n"
                  "expect shader Crate Skybox\n",
                  {"t.scn:4: expected a material of 'Crate' to use the shader \"Skybox\", got \"Diffuse\", "
                   "\"Transparent/Diffuse\""}},
             Case{"colour",
                  "expect colour Crate 0.55 0.72 0.82 0.35 within 1e-6\n"
                  "expect colour Crate 0 0.5 0.25 1 1 within 1e-6\n"
                  "expect colour Crate 1 0.5 0.7 0.8 0.3 within 0.06\n"
                  "expect colour Crate 1 0.5 0.25 1 1 within 0.01\n",
                  {"t.scn:5: expected material 1 of 'Crate' coloured 0.5 0.25 1 1 within 0.01, got 0.55 0.72 0.82 "
                   "0.35"}},
             Case{"light",
                  "expect light Sun 0.5 within 0\n"
                  "expect light Sun 0.4 within 0.11\n"
                  "expect light Sun 1 within 0.1\n",
                  {"t.scn:4: expected the light of 'Sun' at intensity 1 within 0.1, got 0.5"}},
             Case{"sky",
                  "expect sky NightSky\n"
                  "expect sky nightsky\n",
                  {"t.scn:3: expected the sky \"nightsky\", got \"NightSky\""}},
             Case{"parameter",
                  "expect parameter Crate onOff true\n"
                  "expect parameter Crate never false\n"
                  "expect parameter Crate onOff false\n",
                  {"t.scn:4: expected the parameter \"onOff\" of 'Crate' false, got true"}},
         })
        check(c, fixture(), "start Fixture");
}

// Touch steps act on places, in reference pixels, while press and release act on names. That is
// why a tap at (150, 150) clicks Under on its free left half, but `press Under` is refused because
// Over lies over part of it. Valid x ends below 1280, so 1280 itself is off the screen. Text
// patterns must match the whole text: "Loading" alone misses "Loading: 42%".
TEST(RunnerSteps, SeeTheScreen) {
    // Most of these cases prove their point through the log: a button writes its name when
    // clicked, so a count that stays the same shows that a touch clicked nothing. After the drag
    // that ends off the screen, "under" must still stand at 1.
    for (const Case& c : {
             Case{"overlay",
                  "expect overlay \"Day: 3\"\n"
                  "expect overlay \"Day: 4\"\n",
                  {"t.scn:3: expected an overlay box reading \"Day: 4\", got \"Day: 3\""}},
             Case{"picture",
                  "expect picture Gauge sound_on\n"
                  "expect picture Gauge sound_off\n"
                  "expect picture Label sound_on\n",
                  {"t.scn:3: expected 'Gauge' to show the picture \"sound_off\", got \"sound_on\"",
                   "t.scn:4: 'Label' has no image"}},
             Case{"interactable",
                  "expect interactable Under\n"
                  "expect not-interactable Locked\n"
                  "expect interactable Locked\n"
                  "expect not-interactable Under\n",
                  {"t.scn:4: expected 'Locked' interactable, but it is not",
                   "t.scn:5: expected 'Under' not interactable, but it is"}},
             Case{"text matches",
                  "expect text Label matches \"Loading: [0-9]+%\"\n"
                  "expect text Label matches \"Loading: .*\"\n"
                  "expect text Label matches \"Loading\"\n",
                  {"t.scn:4: expected the text of 'Label' to match \"Loading\", got \"Loading: 42%\""}},
             Case{"tap: the button on top takes it, a locked one or empty space nothing",
                  "tap 150 150\n"
                  "tap 250 150\n"
                  "tap 350 199.5\n"
                  "tap 200 350\n"
                  "tap 640 700\n"
                  "expect log-count \"under\" 1\n"
                  "expect log-count \"over\" 2\n"
                  "expect log-count \"locked\" 0\n"
                  "tap 1280 10\n"
                  "expect log-count \"under\" 2\n",
                  {"t.scn:10: (1280, 10) is off the screen, which is 1280 x 720 reference pixels",
                   "t.scn:11: expected the log line \"under\" 2 times, got 1"}},
             Case{"drag: lifted on the button it pressed it clicks it, lifted elsewhere nothing",
                  "drag 150 150 160 155\n"
                  "drag 150 150 640 700\n"
                  "expect log-count \"under\" 1\n"
                  "drag 150 150 1280 10\n"
                  "expect log-count \"under\" 2\n",
                  {"t.scn:5: (1280, 10) is off the screen, which is 1280 x 720 reference pixels",
                   "t.scn:6: expected the log line \"under\" 2 times, got 1"}},
             Case{"tap before start",
                  "restart\n"
                  "tap 150 150\n",
                  {"t.scn:3: no scene has been started yet"}},
             Case{"press and release: held across the steps, a click when lifted on the button",
                  "press Over\n"
                  "wait frames 3\n"
                  "expect log-count \"over\" 0\n"
                  "release Over\n"
                  "expect log-count \"over\" 1\n"
                  "release Over\n"
                  "press Under\n"
                  "press Locked\n"
                  "press Dialog\n"
                  "press Over\n"
                  "press Over\n"
                  "release Over\n",
                  {"t.scn:7: 'Over' is not pressed", "t.scn:8: 'Under' cannot be pressed: 'Over' lies over it",
                   "t.scn:9: 'Locked' cannot be pressed", "t.scn:10: 'Dialog' is not on the screen",
                   "t.scn:12: 'Over' is already pressed"}},
             Case{"fingers: several at once, each lifted where it stands",
                  "finger 1 down 150 150\n"
                  "finger 2 down 250 150\n"
                  "finger 1 up\n"
                  "finger 2 move 640 700\n"
                  "finger 2 up\n"
                  "expect log-count \"under\" 1\n"
                  "expect log-count \"over\" 0\n"
                  "finger 3 up\n"
                  "finger 3 move 10 10\n"
                  "finger 4 down 150 150\n"
                  "finger 4 down 160 150\n"
                  "finger 4 up\n"
                  "finger 1000 down 10 10\n"
                  "finger 5 down 1280 10\n",
                  {"t.scn:9: finger 3 is not on the screen", "t.scn:10: finger 3 is not on the screen",
                   "t.scn:12: finger 4 is already on the screen", "t.scn:14: fingers are numbered below 1000",
                   "t.scn:15: (1280, 10) is off the screen"}},
             Case{"keys held",
                  "key down h\n"
                  "key down up\n"
                  "wait frames 2\n"
                  "key up up\n"
                  "key up h\n",
                  {}},
             Case{"the camera on the screen: none in the fixture",
                  "expect camera sees Crate\n"
                  "expect camera outside solids\n",
                  {"t.scn:2: no camera fills the screen", "t.scn:3: no camera fills the screen"}},
         })
        check(c, fixture(), "start Fixture");
}

/// A van on wheels with a drawn body and no collider, and a camera in it that Lift raises over
/// its roof.
void build_yard(engine::Engine& engine) {
    // The quarter turn makes the test depend on the van's own axes. The eye sits 3.5 m along the
    // van's length, which is world x here; a body box left unturned would reach just 1 m that way
    // and the eye would wrongly count as outside.
    auto& van = engine.create_object("Van");
    van.transform().local_position = {10, 0, 0};
    van.transform().local_rotation = engine::euler_rotation({0, 90, 0});
    van.add_component<engine::WheeledVehicle>();
    auto& body = van.add_child("Body");
    // The box is 2 wide, 3 high and 8 long, and raised by half its height, so it spans 0 to 3
    // upwards and -4 to 4 lengthwise. The eye at height 2.5 and length -3.5 is inside it.
    body.add_component<engine::MeshFilter>().mesh =
        std::make_shared<const engine::MeshData>(engine::make_box({2, 3, 8}, {0, 1.5f, 0}));
    body.add_component<engine::Renderer>().materials.push_back(engine::make_material("Paint"));
    auto& eye = van.add_child("Eye");
    eye.transform().local_position = {0, 2.5f, -3.5f};
    // Left enabled, unlike the crate's camera in the other fixture, so the camera steps have a
    // view to judge.
    eye.add_component<engine::Camera>();
    // Lifting the eye to 3.5 puts it half a metre above the roof at 3. The listener refers to the
    // eye itself, which must therefore outlive the button.
    button_at(engine.create_object("Canvas"), "Lift", {100, 100}, {200, 100},
              [&eye] { eye.transform().local_position = {0, 3.5f, -3.5f}; });
}

TEST(RunnerSteps, SeeWhereTheCameraStands) {
    RunOptions yard;
    yard.build_list = {{"Yard", build_yard}};
    check({"a camera in a vehicle's body, without a collider, and then over its roof",
           "expect camera outside solids\n"
           "click Lift\n"
           "expect camera outside solids\n",
           {"t.scn:2: expected 'Eye' outside every solid, but it stands inside 'Van'"}},
          yard, "start Yard");
}

// The link is opened twice by two routes, by name and by a tap at (550, 350), the middle of
// LinkButton, so the count must be 2 and the report lists the address twice. After `restart` the
// platform steps are asked with no scene started, and must still answer.
TEST(RunnerSteps, SeeWhatTheGameAskedOfThePlatform) {
    for (const Case& c : {
             Case{"links",
                  "expect links 0\n"
                  "click LinkButton\n"
                  "tap 550 350\n"
                  "expect link https://example.org/a\n"
                  "expect links 2\n"
                  "expect link https://example.org/b\n",
                  {"t.scn:7: expected the link https://example.org/b opened, got https://example.org/a, https://example.org/a"}},
             Case{"quit, cleared by a restart",
                  "expect no-quit\n"
                  "click QuitButton\n"
                  "expect quit\n"
                  "expect no-quit\n"
                  "restart\n"
                  "expect no-quit\n"
                  "expect links 0\n",
                  {"t.scn:5: expected no request to quit, but the game asked"}},
             Case{"vehicle settings",
                  "expect vehicle useSteeringWheel off\n"
                  "click WheelButton\n"
                  "expect vehicle useSteeringWheel on\n"
                  "expect vehicle useAccelerometerForSteering off\n"
                  "expect vehicle useAccelerometerForSteering on\n",
                  {"t.scn:6: expected the vehicle setting useAccelerometerForSteering on, got off"}},
             Case{"log matches, the whole line",
                  "tap 150 150\n"
                  "expect log matches \"u.d.r\"\n"
                  "expect log matches \"[a-z]+\"\n"
                  "expect log matches \"und\"\n",
                  {"t.scn:5: expected a log line matching \"und\", but none was written"}},
             Case{"advert events with any code reach the registered handler; no handler, no event",
                  "advert banner 1001\n"
                  "advert banner 4242\n"
                  "advert banner -1\n"
                  "expect log \"banner 1001: no error\"\n"
                  "expect log \"banner 4242: no error\"\n"
                  "expect log \"banner -1: code 3: no advert to show\"\n"
                  "advert rewarded 2001\n"
                  "expect log-count \"banner 2001: no error\" 0\n"
                  "expect log matches \"banner 2001.*\"\n",
                  {"t.scn:10: expected a log line matching \"banner 2001.*\", but none was written"}},
         })
        check(c, fixture(), "start Fixture");
}

// Whatever number the parser lets through, and whatever state the game is in, a step ends
// within its bound and says why it could not do more.
TEST(RunnerSteps, EndWithinTheirBounds) {
    // The numbers are chosen to strain the arithmetic: 1e-300 is too small for a float and becomes
    // 0 in one, and 1e-40 survives there only as a denormal. On the frozen clock just `wait 1`
    // misses, because waiting for 0 s, for real time or for frames does not need the game clock to
    // move.
    for (const Case& c : {
             Case{"wait on a frozen clock",
                  "click Freeze\n"
                  "wait 1\n"
                  "wait 0\n"
                  "wait real 0.5\n"
                  "wait frames 3\n",
                  {"t.scn:3: the game clock would not advance 1 s more within 500000 frames (clock factor 0)"}},
             Case{"the smallest numbers",
                  "wait 1e-300\n"
                  "expect fill Gauge 1e-40 within 0.5\n"
                  "expect fill Gauge 1e-40\n",
                  {"t.scn:4: expected the fill of 'Gauge' to be 1e-40, got 0.5"}},
         })
        check(c, fixture(), "start Fixture");

    // The build list is left as it is here, so these two cases play the game's own GamePlay scene,
    // at level 3 and without passing through the menu.
    RunOptions game;
    game.scenes.level_without_menu = 3;
    // A paused game runs its clock at 1e-06 rather than 0, so the autopilot cannot rely on a zero
    // factor to notice it. It has to give up and name the factor it found.
    for (const Case& c : {
             Case{"tiny and largest speeds, a tiny tint",
                  "bus speed 1e-40\n"
                  "expect speed 0\n"
                  "bus speed 250\n"
                  "expect tint FuelGauge 1e-40 0 0 0\n",
                  {"t.scn:5: expected the tint of 'FuelGauge' to be 1e-40 0 0 0, got "}},
             Case{"the autopilot on a paused game",
                  "key back\n"
                  "key back\n"
                  "expect shown PausePanel\n"
                  "autopilot\n",
                  {"t.scn:5: level 3: timed out (the game clock stands at factor 1e-06) after 0.0 s"}},
         })
        check(c, game, "start GamePlay");
}

/// The dump of a scenario's `dump ui` step, played on `options`' screen; null when none was written.
nlohmann::json dumped(const std::string& steps, RunOptions options) {
    // The process number keeps test programs running side by side from writing to the same file.
    // Calls within one process do share the name.
    const auto file = std::filesystem::temp_directory_path() / ("busline-dump-" + std::to_string(getpid()) + ".json");
    // A file left by an earlier call would otherwise be read as this one's dump if the step wrote
    // nothing.
    std::filesystem::remove(file);
    // The steps are joined straight to the lines around them, so they must be empty or end with a
    // line break.
    const Played played = play("start Fixture\n" + steps + "dump ui " + file.string() + "\n", std::move(options));
    EXPECT_EQ(played.failures, 0) << played.out;
    std::ifstream in(file);
    if (!in) return nullptr;
    // Parsing without exceptions turns broken text into a discarded value. Like the null returned
    // for a missing file, it is not an object, so the callers' `is_object` check stops them before
    // they look inside.
    nlohmann::json dump = nlohmann::json::parse(in, nullptr, false);
    std::filesystem::remove(file);
    return dump;
}

/// The widget dumped under `path`, or null.
const nlohmann::json* widget(const nlohmann::json& dump, const std::string& path) {
    // The pointer returned leads into the dump that was passed in, so that dump must stay alive
    // and unchanged while the pointer is used.
    for (const auto& w : dump["widgets"])
        if (w["path"] == path) return &w;
    return nullptr;
}

// Four plain numbers in braces become a JSON array. Numbers in it compare by value, so it does not
// matter whether the dump reads back as 400 or 400.0.
nlohmann::json rect(float x, float y, float width, float height) { return {x, y, width, height}; }

/// The fixture on a screen twice the reference size, with a notch on the left.
RunOptions on_notched_double_screen() {
    // The size is twice 1280 x 720, which gives a scale of exactly 2 and keeps the expected pixels
    // whole. The insets are left, top, right and bottom, unequal on the two sides so that a mix-up
    // of left and right would show.
    RunOptions options = fixture();
    options.screen_width = 2560;
    options.screen_height = 1440;
    options.safe_area = {100, 0, 50, 20};
    return options;
}

// The dump lists what is drawn or touched, where the layout puts it on the runner's screen: here
// twice the reference size, with a notch on the left.
TEST(RunnerSteps, DumpWhatIsOnTheScreen) {
    const RunOptions options = on_notched_double_screen();
    const nlohmann::json dump = dumped("", options);
    ASSERT_TRUE(dump.is_object());
    EXPECT_EQ(dump["screen"], (nlohmann::json{{"width", 2560}, {"height", 1440}}));
    EXPECT_EQ(dump["safe_area"], (nlohmann::json{{"left", 100}, {"top", 0}, {"right", 50}, {"bottom", 20}}));
    EXPECT_EQ(dump["scale"], 2.0);
    std::vector<std::string> paths;
    // Paths are collected in the order of the dump, since the comparison below checks the drawing
    // order as well as which widgets are there.
    for (const auto& w : dump["widgets"]) paths.push_back(w["path"]);
    // Drawn in this order; the hidden dialog and the canvas, which draws nothing, are left out.
    EXPECT_EQ(paths, (std::vector<std::string>{"Canvas/Under", "Canvas/Over", "Canvas/Locked", "Canvas/LinkButton",
                                               "Canvas/QuitButton", "Canvas/WheelButton", "Canvas/Freeze",
                                               "Canvas/OpenDialog", "Canvas/Label", "Canvas/Gauge", "Overlay/1"}));

    const auto* under = widget(dump, "Canvas/Under");
    ASSERT_TRUE(under);
    EXPECT_EQ((*under)["kind"], "button");
    // The left edge is the notch's 100 plus twice the reference 100, the top is twice 100 with no
    // inset above, and the size is doubled to 400 x 200.
    EXPECT_EQ((*under)["rect"], rect(300, 200, 400, 200));
    EXPECT_EQ((*under)["interactable"], true);
    EXPECT_EQ((*under)["modal"], false);
    EXPECT_EQ((*under)["bleed"], false);
    // A widget without text has no "text" key at all, so a reader of the dump has to allow for its
    // absence.
    EXPECT_FALSE(under->contains("text"));
    EXPECT_EQ((*widget(dump, "Canvas/Locked"))["interactable"], false);

    // A label without a rect of its own fills its parent, the safe part of the screen.
    const auto* label = widget(dump, "Canvas/Label");
    ASSERT_TRUE(label);
    EXPECT_EQ((*label)["kind"], "text");
    // The width is 2560 less 100 and 50, and the height is 1440 less 20.
    EXPECT_EQ((*label)["rect"], rect(100, 0, 2410, 1420));
    EXPECT_EQ((*label)["text"], "Loading: 42%");
    // The body text size, at twice the reference scale.
    const double px = 2.0 * engine::text_body;
    EXPECT_EQ((*label)["font_px"], px);
    EXPECT_EQ((*label)["text_room"], (nlohmann::json{2410.0, 1420.0}));
    // One line, as wide as its letters and one line high.
    const auto& size = (*label)["text_size"];
    // The bounds are loose so that they hold without fixing exact glyph widths. The text has 12
    // characters, so its width must come to between a third of the font size and the full font
    // size for each on average; the height below two font sizes rules out a second line.
    EXPECT_GT(size[0].get<double>(), px * 4);
    EXPECT_LT(size[0].get<double>(), px * 12);
    EXPECT_GE(size[1].get<double>(), px);
    EXPECT_LT(size[1].get<double>(), px * 2);
    EXPECT_EQ((*widget(dump, "Canvas/Gauge"))["kind"], "image");

    // The overlay's boxes come last, in screen pixels.
    const auto* day = widget(dump, "Overlay/1");
    ASSERT_TRUE(day);
    EXPECT_EQ((*day)["kind"], "overlay");
    // The day box at (15, 15) of the reference, scaled twice, from the notch's edge.
    EXPECT_EQ((*day)["rect"], rect(100 + 30, 30, 200, 50));
    EXPECT_EQ((*day)["text"], "Day: 3");
}

TEST(RunnerSteps, DumpAModalAboveTheScreen) {
    const RunOptions options = on_notched_double_screen();
    const nlohmann::json dump = dumped("click OpenDialog\n", options);
    ASSERT_TRUE(dump.is_object());
    const auto& widgets = dump["widgets"];
    // An index is searched for rather than a pointer, because the entry right after the dialog is
    // checked as well. The assertion after the loop guards against using the end of the list as an
    // entry.
    std::size_t at = 0;
    while (at < widgets.size() && widgets[at]["path"] != "Canvas/Dialog") ++at;
    ASSERT_LT(at, widgets.size());
    // The dialog bleeds over the whole screen, past the notch, and its button lies within it.
    EXPECT_EQ(widgets[at]["kind"], "panel");
    EXPECT_EQ(widgets[at]["rect"], rect(0, 0, 2560, 1440));
    EXPECT_EQ(widgets[at]["modal"], true);
    EXPECT_EQ(widgets[at]["bleed"], true);
    ASSERT_LT(at + 1, widgets.size());
    // A child directly follows its parent in drawing order, which puts the dialog's button next.
    EXPECT_EQ(widgets[at + 1]["path"], "Canvas/Dialog/DialogOK");
    // What lies within a backdrop keeps to the safe area, which starts 100 px in.
    EXPECT_EQ(widgets[at + 1]["rect"], rect(1300, 800, 400, 200));
    EXPECT_EQ(widgets[at + 1]["bleed"], false);
}

TEST(RunnerSteps, DumpMissesWhatItCannotWrite) {
    // The missing folder must lead to a reported miss on the step's own line, not to a run that
    // ends early or passes without a file.
    check(Case{"dump ui into a folder that is not there",
               "dump ui /nonexistent-busline-folder/ui.json\n",
               {"t.scn:2: cannot write the dump to /nonexistent-busline-folder/ui.json"}},
          fixture(), "start Fixture");
    check(Case{"dump ui before start", "restart\ndump ui ui.json\n", {"t.scn:3: no scene has been started yet"}},
          fixture(), "start Fixture");
}

/// A scenario with every command of the language once, each number at `end` of its range.
std::string every_command_at(bool largest) {
    // Each placeholder maps to its smallest and largest value. A new numeric placeholder needs a
    // row here: without one it falls through to the plain word "x" below. Some values are accepted
    // by the parser and still refused when played, such as x at 2160, which is off this 1280-wide
    // screen.
    const std::map<std::string, std::pair<std::string, std::string>> numbers = {
        {"<int>", {"-2147483648", "2147483647"}}, {"<n>", {"0", "2147483647"}},
        {"<frames>", {"1", "500000"}},            {"<seconds>", {"0", "14000"}},
        {"<kmh>", {"1e-300", "250"}},             {"<share>", {"1e-40", "1"}},
        {"<tolerance>", {"0", "1e308"}},          {"<factor>", {"0", "1e308"}},
        {"<intensity>", {"0", "1e308"}},          {"<number>", {"-1e308", "1e308"}},
        {"<metres>", {"-100000", "100000"}},      {"<degrees>", {"-3600", "3600"}},
        {"<x>", {"0", "2160"}},                   {"<y>", {"0", "720"}},
    };
    std::string text;
    // The commands are taken from the runner's own language, so a new one is included without
    // being added here.
    for (const std::string& pattern : Runner::language()) {
        // Played first and last, so every other command runs in a started program.
        if (pattern.rfind("start ", 0) == 0 || pattern == "restart") continue;
        std::istringstream words(pattern);
        std::string line;
        for (std::string w; words >> w;) {
            if (auto n = numbers.find(w); n != numbers.end()) w = largest ? n->second.second : n->second.first;
            else if (w == "<object>") w = "Crate";
            else if (w == "<scene>") w = "Fixture";
            else if (w == "<text>" || w == "<regex>") w = "\".*\"";
            else if (w == "<phase>") w = "enter";
            else if (w == "<file>") w = (std::filesystem::temp_directory_path() / "busline-every-command.json").string();
            else if (w.front() == '<') w = "x";
            else if (auto bar = w.find('|'); bar != std::string::npos) w = w.substr(0, bar);
            line += (line.empty() ? "" : " ") + w;
        }
        text += line + "\n";
    }
    // The two commands skipped in the loop are played here, in the order that works: the restart
    // takes the scene away and the start brings it back.
    return text + "restart\nstart Fixture\n";
}

// Every command, with the smallest and the largest numbers the parser lets through: each one is
// carried out or reported, and the run ends.
TEST(RunnerSteps, CarryOutEveryCommandAtTheEndsOfItsRanges) {
    for (bool largest : {false, true}) {
        SCOPED_TRACE(largest ? "largest" : "smallest");
        // The scene is started before the first command, so that the generated steps have
        // something to act on.
        const std::string text = "start Fixture\n" + every_command_at(largest);
        const Played played = play(text, fixture());
        // Many of these steps are bound to miss, so the number of failures is not checked. The
        // text searched for has a space after the colon, which a step's own report does not have,
        // as its line number stands there.
        EXPECT_NE(played.out.find("t.scn: "), std::string::npos) << played.out;
        EXPECT_EQ(played.out.find("no scene has been started"), std::string::npos) << played.out;
    }
}

TEST(RunnerSetup, AnEmptyScenarioIsAMiss) {
    const Played played = play("# nothing but a comment\n");
    // The report names no line, so this miss appears in the failure count but not in the list of
    // misses.
    EXPECT_EQ(played.failures, 1);
    EXPECT_NE(played.out.find("t.scn: the scenario has no steps"), std::string::npos) << played.out;
}

// Without a folder of its own a run would share its store with the next one, or keep it in the
// current folder: it refuses to start instead, saying why.
TEST(RunnerSetup, NoTemporaryFolderStopsTheRunBeforeAnythingIsStored) {
    // This local type hides the outer Case, as the test plays no scenario and just needs a folder
    // and the start of a message.
    struct Case {
        const char* tmpdir;
        const char* message_start;
    };
    // The two folders fail in different ways: /proc exists but nothing can be made in it, while
    // the other does not exist at all. Each has its own message.
    for (const Case& c : {Case{"/proc", "cannot make a temporary folder in \"/proc\""},
                          Case{"/nonexistent-busline-folder", "no folder for temporary files"}}) {
        SCOPED_TRACE(c.tmpdir);
        // The variable must be set before the runner is built, because the folder is made in the
        // constructor. It is scoped to one turn of the loop.
        test_support::ScopedEnv tmpdir("TMPDIR", c.tmpdir);
        std::ostringstream out;
        try {
            Runner runner({}, out);
            // Reached just when the constructor did not throw, which is the failure this test
            // looks for.
            ADD_FAILURE() << "the run started";
        } catch (const SetupError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.message_start, 0), 0u) << e.what();
        }
    }
}

// The runner plays the frame the window plays: the cameras take the shape of --size, so the
// garage camera frames the bus on show as it does on that screen.
TEST(RunnerSetup, TheGarageCameraFollowsTheScreensShape) {
    // The expected x is kept as text because it is pasted into the scenario as it stands, with no
    // rounding from number formatting.
    struct Case {
        int width, height;
        const char* x;
    };
    // The three shapes are about 1.78, 2.16 and 1.33 wide to one high. The wider the screen, the
    // further the camera stands along negative x, while y and z are the same for all three; the
    // gaps between the x values are far larger than the 0.001 allowed.
    for (const Case& c : {Case{1280, 720, "-1.1606"}, Case{2532, 1170, "-1.4128"}, Case{1024, 768, "-0.8704"}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        RunOptions options;
        options.screen_width = c.width;
        options.screen_height = c.height;
        const Played played = play(std::string("store PrivacyAccepted 1\nstart Menu\nclick StoreButton\nwait 3\n") +
                                       "expect position GarageCamera " + c.x + " 5.1879 6.5774 within 0.001\n",
                                   options);
        EXPECT_EQ(played.failures, 0) << played.out;
    }
}

TEST(RunnerMeasures, HeadingsAndRotationsCompareAsTurns) {
    // The distance is taken the short way round: 359 and 1 differ by 358, which is 2 the other
    // way. Whole turns drop out, so 10 and 3610, ten turns apart, give 0, and 180 is the largest
    // result.
    EXPECT_DOUBLE_EQ(headings_apart(359, 1), 2);
    EXPECT_DOUBLE_EQ(headings_apart(-90, 270), 0);
    EXPECT_DOUBLE_EQ(headings_apart(0, 180), 180);
    EXPECT_DOUBLE_EQ(headings_apart(10, 3610), 0);
    EXPECT_NEAR(angle_between(engine::euler_rotation({180, 170, 0}), engine::euler_rotation({0, 350, 180})), 0, 0.01);
    // A turn of 350 is the same as -10, so the two rotations are 20 degrees apart, not 340.
    EXPECT_NEAR(angle_between(engine::euler_rotation({0, 10, 0}), engine::euler_rotation({0, 350, 0})), 20, 0.01);
    engine::Engine e;
    // The name comes out without its namespaces, for an engine class and for one in this unnamed
    // namespace alike. Steps such as `expect enabled Crate Renderer` rely on that short form.
    EXPECT_EQ(class_name(e.create_object("A").add_component<engine::Camera>()), "Camera");
    EXPECT_EQ(class_name(e.create_object("B").add_component<DayBox>()), "DayBox");
}

}  // namespace
}  // namespace busline::sim
