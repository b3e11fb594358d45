// The layout check: every screen and panel state the game shows, played by the scenario runner
// on 16:9, 19.5:9, 4:3 and 21:9 screens, with and without a phone's notch, and on the phones a
// browser shows it on, and read back from its `dump ui` files. On each: no two usable controls
// overlap unless one lies on a modal above the other; every text fits its box; every control is
// a thumb's size (44 of a 390-point-high phone's points); everything keeps inside the safe area;
// nothing is drawn over another widget unless it lies on a modal (a child over its own parent is
// fine); while driving, nothing of the driving screen lies over the bus in the chase view, no
// advert card of a stop's fade view over the stop (the bus, its door and the walkers), the
// driving screen's pieces keep 8 points apart, and the message area shows its newest messages
// on top, no more than fit. The day clock's two overlay boxes stand where their own rules put
// them, over everything: nothing may lie under or beside them but a dialog's backdrop.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/sim/runner.hpp"
#include "apps/sim/scenario.hpp"
#include "src/scenes/build_list.hpp"

namespace busline::sim {
namespace {

using nlohmann::json;

struct Screen {
    const char* name;
    int width, height;
    /// The insets of a phone's notch, rounded corners and home bar, in pixels.
    engine::SafeArea safe;
};

/// A landscape phone's insets as shares of its screen: the notch on one side, the rounded
/// corners on the other, the home bar below.
engine::SafeArea notch(int width, int height) {
    return {std::round(0.052f * width), 0, std::round(0.052f * width), std::round(0.054f * height)};
}

/// The reference and a large phone, a tablet and an ultra-wide screen, each with and without a
/// notch; then the phones a browser shows the game on: the smallest held sideways, one at 844x390
/// CSS pixels at one and two device pixels to the CSS pixel, with and without its own insets.
const Screen screens[] = {
    {"16:9", 1280, 720, {}},
    {"16:9 notch", 1280, 720, notch(1280, 720)},
    {"19.5:9", 2532, 1170, {}},
    {"19.5:9 notch", 2532, 1170, notch(2532, 1170)},
    {"4:3", 1024, 768, {}},
    {"4:3 notch", 1024, 768, notch(1024, 768)},
    {"21:9", 2520, 1080, {}},
    {"21:9 notch", 2520, 1080, notch(2520, 1080)},
    {"640x360", 640, 360, {}},
    {"844x390", 844, 390, {}},
    {"844x390 safe", 844, 390, {47, 0, 47, 21}},
    {"1688x780", 1688, 780, {}},
    {"1688x780 safe", 1688, 780, {94, 0, 94, 42}},
};

/// A play of the game that dumps each state it passes through: `DUMP name` in the steps stands
/// for a `dump ui` step into a file of that name.
struct Tour {
    const char* name;
    int level;
    std::string steps;
    /// Where the store is, when not in a fresh folder: made by the tour from the folder it may use.
    std::filesystem::path (*store)(const std::filesystem::path& scratch) = nullptr;
};

/// A store folder the game cannot make: the store keeps nothing, and the menu says so.
std::filesystem::path nowhere(const std::filesystem::path&) { return "/proc/busline-nowhere"; }

/// A store whose file is no store: kept aside at start, and the menu says so once.
std::filesystem::path damaged(const std::filesystem::path& scratch) {
    const auto folder = scratch / "damaged-store";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "prefs.db") << "not a store";
    return folder;
}

const Tour tours[] = {
    {"start", 1, R"(start 0
DUMP consent
click AcceptButton
wait 0.5
expect shown LoadingScreen
DUMP first-loading
)"},
    {"menu", 1, R"(store levels 4
store PrivacyAccepted 1
start Menu
DUMP menu
key back
expect shown QuitPanel
DUMP quit
click NOButton
click SettingsButton
expect shown SettingPanel
DUMP settings
click SettingsBackButton
click PlayButton
DUMP level-selection-cover
wait 2
DUMP level-selection
click LevelButton2
expect shown Selector2
DUMP level-selection-level-2
click LevelNextButton
wait 1
DUMP garage-bus-0
click GarageNextButton
DUMP garage-bus-1
click GarageBuyButton
expect shown GarageDialoguePanel
DUMP garage-message
click GarageNextButton
DUMP garage-bus-2
click GarageNextButton
DUMP garage-bus-3
click RailUpgradesButton
DUMP garage-upgrades
)"},
    {"level 1", 1, R"(start GamePlay
DUMP briefing-level-1
click OKButton
expect shown EnginePanel
DUMP engine-panel
click EngineOKButton
wait 1
DUMP driving-hints
click ControlButton
DUMP control-menu-open
click SteerModeButton
wait frames 2
expect shown SteeringWheel
DUMP wheel-mode
click ControlButton
click TiltModeButton
DUMP tilt-mode
click PauseButton
expect shown PausePanel
DUMP pause
click ResumeButton
click MapButton
DUMP map-view
click ResumeButton
bus speed 30
bus to FirstStation
wait 2
expect shown ParkingGauge
DUMP parking
wait 7
expect shown FadeView
DUMP fade
wait 4
wait frames 10
expect shown LevelCompletePanel
DUMP complete
)"},
    {"level 3", 3, R"(store TotalCash 600
start GamePlay
click OKButton
click EngineOKButton
wait 1
DUMP driving
bus to SpeedLimitZone
wait frames 2
bus speed 90
bus to SpeedCamera
wait frames 1
expect shown SpeedLimitText
DUMP notices
click PauseButton
click PauseWatchVideoButton
expect shown WatchVideoPanel
DUMP watch-video
click VideoBackButton
contact enter GameManager Water
wait frames 1
expect shown LevelFailedPanel
expect text FailedReason "The bus drove into the water."
DUMP failed
)"},
    {"level 3 notices", 3, R"(store TotalCash 600
start GamePlay
click OKButton
click EngineOKButton
wait 1
bus to SpeedLimitZone
wait frames 2
expect shown SpeedLimitText
bus speed 0
wait 5.5
expect hidden SpeedLimitText
bus speed 90
bus to SpeedCamera
wait frames 2
expect shown OverSpeedText
DUMP over-speed
bus speed 0
bus to RefuelPoint
wait frames 3
expect shown RefuelCompleted
bus to SpeedLimitZone
wait frames 2
expect shown SpeedLimitText
expect shown OverSpeedText
expect hidden Hint3
DUMP notices-together
)"},
    {"level 3 aboard", 3, R"(start GamePlay
click OKButton
click EngineOKButton
wait 1
bus to Station
wait 14
bus speed 30
wait 2
DUMP driving-aboard
)"},
    {"menu without storage", 1, "store PrivacyAccepted 1\nstart Menu\nexpect shown StorageNotice\nDUMP menu-nowhere\n",
     nowhere},
    {"menu after damage", 1, "store PrivacyAccepted 1\nstart Menu\nexpect shown StorageNotice\nDUMP menu-damaged\n",
     damaged},
    {"level 19", 19, "start GamePlay\nDUMP briefing-level-19\n"},
    {"level 20", 20, "start GamePlay\nDUMP briefing-level-20\n"},
};

/// The messages a state shows in the message area, top to bottom: the newest on top, no more
/// than fit, the rest waiting.
const std::map<std::string, std::vector<std::string>> message_orders = {
    // One hint at a time: the first, writing out the mission, until its time is up.
    {"driving-hints", {"Hint0"}},
    {"driving", {"Hint3"}},
    // The route hint has had its few seconds by then.
    {"over-speed", {"OverSpeedText"}},
    {"notices-together", {"SpeedLimitText"}},
};

/// The messages of `dump` in the message area, top to bottom.
std::vector<std::string> messages_shown(const json& dump) {
    constexpr std::string_view area = "Canvas/MessageArea/";
    std::vector<std::pair<float, std::string>> found;
    for (const json& j : dump["widgets"]) {
        const std::string path = j["path"];
        if (path.rfind(area, 0) == 0 && path.find('/', area.size()) == std::string::npos)
            found.emplace_back(j["rect"][1], path.substr(area.size()));
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> names;
    for (auto& [y, name] : found) names.push_back(name);
    return names;
}

/// The states that show the driving screen over the chase view, with no dialog up.
const std::vector<std::string> driving_states = {"driving-hints", "control-menu-open", "wheel-mode", "tilt-mode",
                                                 "parking", "fade", "driving", "over-speed", "notices-together",
                                                 "driving-aboard"};

/// The widgets under any of `roots` that lie in the box `half_width` either side of the screen's
/// middle and `top` to `bottom` down, in 720-high reference pixels, each a fault named `what`.
std::vector<std::string> widgets_over(const json& dump, std::initializer_list<std::string_view> roots, float half_width,
                                      float top, float bottom, const std::string& what) {
    const float width = dump["screen"]["width"], scale = dump["scale"];
    const float left = width / 2 - half_width * scale, right = width / 2 + half_width * scale;
    std::vector<std::string> faults;
    for (const json& j : dump["widgets"]) {
        const std::string path = j["path"];
        if (std::none_of(roots.begin(), roots.end(), [&](std::string_view root) { return path.rfind(root, 0) == 0; }))
            continue;
        const float x = j["rect"][0], y = j["rect"][1], w = j["rect"][2], h = j["rect"][3];
        if (x < right && x + w > left && y < bottom * scale && y + h > top * scale)
            faults.push_back(what + ": " + path + " [" + std::to_string(x) + ", " + std::to_string(y) + ", " +
                             std::to_string(w) + " x " + std::to_string(h) + "]");
    }
    return faults;
}

/// What of the driving screen lies over the bus: in the chase view it stands in the middle of the
/// screen, about 330 to 620 of 720 reference pixels down and 170 across, at every screen shape.
std::vector<std::string> over_the_bus(const json& dump) {
    return widgets_over(dump, {"Canvas/GamePlayPanel/", "Canvas/MessageArea/"}, 90, 325, 625, "over the bus");
}

/// What of a stop's fade view (its advert cards) lies over the stop: the bus in its bay, its door
/// and the walkers beside it and the road it stands on, about 200 to 625 of 720 reference pixels
/// down and 640 across.
std::vector<std::string> over_the_stop(const json& dump) {
    return widgets_over(dump, {"Canvas/FadeView/"}, 320, 200, 625, "over the stop");
}

/// One piece of the driving screen a widget belongs to: a control or read-out of the driving
/// panel with what lies on it, the message area with its messages, or a box of the day clock.
std::string hud_piece(const std::string& path) {
    for (const std::string_view root : {"Canvas/GamePlayPanel/", "Canvas/MessageArea/"}) {
        if (path.rfind(root, 0) != 0) continue;
        if (root == "Canvas/MessageArea/") return std::string(root);
        return path.substr(0, path.find('/', root.size()));
    }
    return path.rfind("Overlay/", 0) == 0 ? path : "";
}

/// The pieces of the driving screen closer than 8 of a 390-point-high phone's points: so close
/// they read as one, or touch on a screen that rounds them to whole pixels. The day clock's boxes
/// keep their own places against each other.
std::vector<std::string> too_close(const json& dump) {
    const float short_side = std::min(float(dump["screen"]["width"]), float(dump["screen"]["height"]));
    const float gap = 8.0f / 390.0f * short_side - 0.5f;
    struct Piece {
        std::string name;
        float x0, y0, x1, y1;
    };
    std::vector<Piece> pieces;
    for (const json& j : dump["widgets"]) {
        const std::string piece = hud_piece(j["path"]);
        if (piece.empty()) continue;
        const float x = j["rect"][0], y = j["rect"][1], w = j["rect"][2], h = j["rect"][3];
        auto found = std::find_if(pieces.begin(), pieces.end(), [&](const Piece& p) { return p.name == piece; });
        if (found == pieces.end()) {
            pieces.push_back({piece, x, y, x + w, y + h});
            continue;
        }
        found->x0 = std::min(found->x0, x), found->y0 = std::min(found->y0, y);
        found->x1 = std::max(found->x1, x + w), found->y1 = std::max(found->y1, y + h);
    }
    std::vector<std::string> faults;
    for (std::size_t i = 0; i < pieces.size(); ++i)
        for (std::size_t k = i + 1; k < pieces.size(); ++k) {
            const Piece &a = pieces[i], &b = pieces[k];
            if (a.name.rfind("Overlay/", 0) == 0 && b.name.rfind("Overlay/", 0) == 0) continue;
            const float apart = std::max(std::max(a.x0 - b.x1, b.x0 - a.x1), std::max(a.y0 - b.y1, b.y0 - a.y1));
            if (apart < gap)
                faults.push_back("closer than " + std::to_string(gap) + " px: " + a.name + " and " + b.name + " (" +
                                 std::to_string(apart) + " px apart)");
        }
    return faults;
}

struct Widget {
    std::string path, kind, text;
    float x, y, w, h;
    bool interactable, modal, bleed;
    std::vector<float> text_size, text_room;
};

std::string describe(const Widget& w) {
    std::ostringstream s;
    s << w.path << " [" << w.x << ", " << w.y << ", " << w.w << " x " << w.h << "]";
    return s.str();
}

bool overlap(const Widget& a, const Widget& b) {
    const float dx = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    const float dy = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return dx > 0.5f && dy > 0.5f;
}

bool within(const std::string& path, const std::string& outer) {
    return path.size() > outer.size() && path.compare(0, outer.size(), outer) == 0 && path[outer.size()] == '/';
}

/// The faults of one dump, one line each.
std::vector<std::string> check(const json& dump) {
    std::vector<Widget> widgets;
    std::vector<std::string> unmeasured;
    for (const json& j : dump["widgets"]) {
        Widget w{j["path"], j["kind"], j.value("text", ""), j["rect"][0], j["rect"][1], j["rect"][2], j["rect"][3],
                 j["interactable"], j["modal"], j["bleed"], {}, {}};
        if (j.contains("text_size") && j["text_size"].is_null()) {
            // A text the runner could not measure (no font) cannot be said to fit.
            unmeasured.push_back("text \"" + w.text + "\" could not be measured (no font) in " + describe(w));
        } else if (j.contains("text_size")) {
            w.text_size = j["text_size"].get<std::vector<float>>();
            w.text_room = j["text_room"].get<std::vector<float>>();
        }
        widgets.push_back(std::move(w));
    }
    // A widget lies on a modal when it or one of its parents is one; it covers what lies under
    // that modal, not the modal's own parents' widgets.
    auto modal_between = [&](const Widget& upper, const Widget& lower) {
        for (const Widget& m : widgets)
            if (m.modal && (m.path == upper.path || within(upper.path, m.path)) && !within(lower.path, m.path) &&
                m.path != lower.path)
                return true;
        return false;
    };
    const float width = dump["screen"]["width"], height = dump["screen"]["height"];
    const json& safe = dump["safe_area"];
    const float left = safe["left"], top = safe["top"], right = width - float(safe["right"]),
                bottom = height - float(safe["bottom"]);
    const float thumb = 44.0f / 390.0f * std::min(width, height) - 0.5f;
    std::vector<std::string> faults = std::move(unmeasured);
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        const Widget& a = widgets[i];
        if (!a.bleed && (a.x < left - 0.5f || a.y < top - 0.5f || a.x + a.w > right + 0.5f || a.y + a.h > bottom + 0.5f))
            faults.push_back("outside the safe area: " + describe(a));
        if (a.interactable && (a.w < thumb || a.h < thumb))
            faults.push_back("smaller than a thumb (" + std::to_string(thumb) + " px): " + describe(a));
        if (!a.text_size.empty() &&
            (a.text_size[0] > a.text_room[0] + 1.0f || a.text_size[1] > a.text_room[1] + 1.0f))
            faults.push_back("text \"" + a.text + "\" (" + std::to_string(a.text_size[0]) + " x " +
                             std::to_string(a.text_size[1]) + ") does not fit " + describe(a));
        for (std::size_t k = i + 1; k < widgets.size(); ++k) {
            const Widget& b = widgets[k];
            if (!overlap(a, b) || within(b.path, a.path) || modal_between(b, a)) continue;
            // The day clock's boxes meet where their own rules put them, and stand over every
            // screen, as the dimmed backdrop of a dialog; not over the dialog's card.
            if (b.kind == "overlay" && (a.kind == "overlay" || a.bleed)) continue;
            faults.push_back(std::string(a.interactable && b.interactable ? "controls overlap: " : "drawn over: ") +
                             describe(b) + " over " + describe(a));
        }
    }
    return faults;
}

// Without a font the runner measures nothing, and a text it could not measure is a fault, not a fit.
TEST(LayoutCheckRules, ATextThatCouldNotBeMeasuredIsAFault) {
    const json dump = json::parse(R"({"screen": {"width": 1280, "height": 720},
        "safe_area": {"left": 0, "top": 0, "right": 0, "bottom": 0}, "scale": 1,
        "widgets": [{"path": "Canvas/Label", "kind": "text", "rect": [10, 10, 400, 60], "interactable": false,
                     "modal": false, "bleed": false, "text": "Loading", "font_px": 30, "text_size": null,
                     "text_room": [400, 60]}]})");
    const auto faults = check(dump);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0], "text \"Loading\" could not be measured (no font) in Canvas/Label [10, 10, 400 x 60]");
}

class LayoutCheck : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = std::filesystem::temp_directory_path() / ("busline-layout-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(dir); }
    static inline std::filesystem::path dir;
};

TEST_F(LayoutCheck, EveryScreenFitsEveryScreenShapeWithAndWithoutANotch) {
    std::map<std::string, std::map<std::string, std::size_t>> table;  // state -> screen -> faults
    std::vector<std::string> states;
    for (const Screen& screen : screens) {
        for (const Tour& tour : tours) {
            SCOPED_TRACE(std::string(tour.name) + " at " + screen.name);
            std::string steps;
            std::vector<std::pair<std::string, std::filesystem::path>> dumps;
            std::istringstream in(tour.steps);
            for (std::string line; std::getline(in, line);) {
                if (line.rfind("DUMP ", 0) == 0) {
                    const std::string state = line.substr(5);
                    const auto file = dir / (state + ".json");
                    dumps.emplace_back(state, file);
                    line = "dump ui " + file.string();
                }
                steps += line + "\n";
            }
            ParseError error;
            auto scenario = parse_scenario(steps, std::string(tour.name) + ".scn", Runner::language(), error);
            ASSERT_TRUE(scenario) << error.message;
            RunOptions options;
            options.scenes.level_without_menu = tour.level;
            options.screen_width = screen.width;
            options.screen_height = screen.height;
            options.safe_area = screen.safe;
            if (tour.store) options.data_dir = tour.store(dir);
            std::ostringstream out;
            scenes::reset_program_state();
            {
                Runner runner(options, out);
                EXPECT_EQ(runner.run(*scenario), 0) << out.str();
            }
            for (const auto& [state, file] : dumps) {
                if (std::find(states.begin(), states.end(), state) == states.end()) states.push_back(state);
                std::ifstream read(file);
                const json dump = json::parse(read, nullptr, false);
                ASSERT_FALSE(dump.is_discarded()) << file;
                auto faults = check(dump);
                if (auto order = message_orders.find(state); order != message_orders.end()) {
                    const auto shown = messages_shown(dump);
                    if (shown != order->second) {
                        std::string line = "messages top to bottom:";
                        for (const auto& name : shown) line += " " + name;
                        faults.push_back(line);
                    }
                }
                if (std::find(driving_states.begin(), driving_states.end(), state) != driving_states.end()) {
                    for (auto& fault : over_the_bus(dump)) faults.push_back(std::move(fault));
                    for (auto& fault : too_close(dump)) faults.push_back(std::move(fault));
                }
                for (auto& fault : over_the_stop(dump)) faults.push_back(std::move(fault));
                table[state][screen.name] = faults.size();
                for (const auto& fault : faults) ADD_FAILURE() << state << " at " << screen.name << ": " << fault;
            }
        }
    }
    // The table of screens and shapes, as the check found them.
    std::ostringstream summary;
    summary << "layout check, faults a state and screen:\n" << std::string(28, ' ');
    for (const Screen& s : screens) summary << std::string(14 - std::string(s.name).size(), ' ') << s.name;
    summary << '\n';
    for (const auto& state : states) {
        summary << state << std::string(28 - std::min<std::size_t>(state.size(), 27), ' ');
        for (const Screen& s : screens) {
            const std::string cell = table[state][s.name] ? std::to_string(table[state][s.name]) : "ok";
            summary << std::string(14 - cell.size(), ' ') << cell;
        }
        summary << '\n';
    }
    std::cout << summary.str();
}

}  // namespace
}  // namespace busline::sim
