// busline: the game in a window. Mouse and touch work the on-screen controls; on the desktop
// the arrows or WASD drive, Space brakes, Escape is the back key, C switches the camera, H
// sounds the horn, and holding T tilts the phone by the mouse's place across the window.
// A game controller drives too (triggers or left stick; A horn, B camera, X pause, Y back) and
// works the menus (d-pad, A). Without a display it says so and points at busline-sim.
//
//   busline                                   play
//   busline --screenshot FILE --scene NAME [--level N] [[--wait SECONDS] --tap OBJECT|--contact A,B]... [--drive KMH]
//           [--after SECONDS] [--size WxH] [--safe-area L,T,R,B] [--hide-ui] [--time-of-day T]

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <GLFW/glfw3.h>

#include "apps/command_line.hpp"
#include "apps/game.hpp"
#include "apps/gamepad.hpp"
#include "apps/window_state.hpp"
#include "engine/core/frame_pacer.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/offscreen.hpp"
#include "engine/store/sqlite_store.hpp"
#include "src/platform/dashboard.hpp"
#include "src/platform/links.hpp"
#include "src/platform/physics_bus.hpp"
#include "src/platform/tilt_steering.hpp"
#include "src/scenes/level_file.hpp"

namespace {

using busline::app::frame_time;
using busline::app::frames_in;
using busline::app::Game;

constexpr const char* usage =
    "usage: busline [--level N] [--time-of-day T]\n"
    "       busline --screenshot FILE --scene NAME [--level N] [[--wait SECONDS] --tap OBJECT|--contact A,B]... [--drive KMH]\n"
    "               [--after SECONDS] [--size WxH] [--safe-area L,T,R,B] [--hide-ui] [--time-of-day T]\n"
    "  --level N       the level (1-20) a gameplay scene plays when no menu scene ran before it\n"
    "  --screenshot F  render offscreen and write a PNG to F instead of opening a window\n"
    "  --scene NAME    the scene the screenshot shows (a name, any case, or a build index)\n"
    "  --tap OBJECT    tap the control named OBJECT after the first frame, as a finger would,\n"
    "                  once no loading cover lies over it; repeat for several, tapped in order\n"
    "  --wait S        game seconds played before the next --tap or --contact\n"
    "  --contact A,B   in the order of the taps, A's collider enters B's trigger (a bus into water)\n"
    "  --drive KMH     after the taps, hold the bus at KMH along its heading (stations still stop it)\n"
    "  --after S       game seconds played before the shot (default 1)\n"
    "  --size WxH      the shot's size in pixels (default 1280x720)\n"
    "  --safe-area L,T,R,B  the screen's insets (a notch, rounded corners) the layout keeps clear\n"
    "  --hide-ui       draw the 3-D view alone, without the screen's controls and texts\n"
    "  --time-of-day T where the gameplay scene's day clock starts: 0 midnight, 0.25 sunrise,\n"
    "                  0.5 noon, 0.75 sunset (default 0.3)\n"
    "In the window F11 switches full screen; its size, place and full screen are kept for the next run.\n";

/// The usage, then where the program keeps its files on this machine.
void print_help() {
    std::cout << usage << "Files:\n"
              << "  saved game  " << engine::SqliteStore::default_file().string() << "\n"
              << "              ($BUSLINE_DATA_DIR/prefs.db, else $XDG_DATA_HOME/busline/prefs.db,\n"
              << "              else ~/.local/share/busline/prefs.db; a damaged one is kept beside it)\n"
              << "  window      " << busline::app::window_state_file().string() << "\n"
              << "              ($XDG_CONFIG_HOME/busline/window, else ~/.config/busline/window)\n";
}

struct Options {
    busline::scenes::Options scenes;
    std::string screenshot;
    std::string scene = "0";
    /// Taps in order, and the game seconds to play before each (`--wait`).
    struct Tap {
        std::string name;
        double wait = 0.0;
        /// With `--contact NAME,OTHER`: the object whose trigger NAME's collider enters, instead of a tap.
        std::string other = {};
    };
    std::vector<Tap> taps;
    double wait = 0.0;
    /// Held along the bus's heading after the taps, km/h; nothing: the pedals rule.
    std::optional<float> drive;
    double after = 1.0;
    bool hide_ui = false;
    int width = 1280, height = 720;
    engine::SafeArea safe_area;
};

/// How long, in game seconds, a screenshot's tap waits for its control to come out from under a cover.
constexpr double max_tap_wait = 10.0;

std::unique_ptr<engine::Store> open_store() { return engine::SqliteStore::open(engine::SqliteStore::default_file()); }

int bad_argument(const std::string& why) {
    std::cerr << "busline: " << why << "\n" << usage;
    return 2;
}

int screenshot(const Options& options) {
    std::string error;
    auto target = engine::Offscreen::create(options.width, options.height, error);
    if (!target) {
        std::cerr << "busline: " << error << "\n";
        return 1;
    }
    const auto renderer = engine::GlRenderer::create(error);
    if (!renderer) {
        std::cerr << "busline: " << error << "\n";
        return 1;
    }
    Game game(open_store, options.scenes);
    game.show_ui = !options.hide_ui;
    game.safe_area = options.safe_area;
    if (!game.start(options.scene)) return bad_argument("no scene '" + options.scene + "' in the build list");
    auto frame = [&] {
        game.frame(*renderer, frame_time, options.width, options.height);
        target->end_frame();
    };
    frame();
    for (const auto& tap : options.taps) {
        const std::string& name = tap.name;
        for (int n = frames_in(tap.wait); n > 0; --n) frame();
        if (!tap.other.empty()) {
            auto* a = game.engine.find(name);
            auto* b = game.engine.find(tap.other);
            auto* first = a ? a->get_component<engine::Collider>() : nullptr;
            auto* second = b ? b->get_component<engine::Collider>() : nullptr;
            if (!first || !second) {
                std::cerr << "busline: no colliders on '" << name << "' and '" << tap.other << "' to touch\n";
                return 1;
            }
            engine::deliver_contact(engine::ContactPhase::enter, *first, *second);
            frame();
            continue;
        }
        auto* control = game.engine.find(name);
        // A person waits for a cover (a loading screen) to go before tapping what lies beneath it.
        for (int n = frames_in(max_tap_wait); control && !game.pointer.reachable(*control) && n > 0; --n) frame();
        if (!control || !game.pointer.tap(*control)) {
            std::cerr << "busline: '" << name << "' could not be tapped (no such control on screen, or covered for "
                      << max_tap_wait << " s)\n";
            return 1;
        }
        frame();
    }
    if (options.drive) {
        auto* bus = game.engine.find_with_tag("Player");
        auto* driven = bus ? bus->get_component<busline::PhysicsBus>() : nullptr;
        if (!driven) {
            std::cerr << "busline: --drive needs a bus to drive (the gameplay scene, past its briefing)\n";
            return 1;
        }
        driven->hold_speed_kmh(*options.drive);
    }
    for (int n = frames_in(options.after); n > 0; --n) frame();
    if (!engine::write_png(options.screenshot, options.width, options.height, target->read_pixels(), error)) {
        std::cerr << "busline: " << error << "\n";
        return 1;
    }
    return 0;
}

/// The first connected controller that GLFW's gamepad mappings know, or none.
engine::PadState read_pad() {
    for (int joystick = GLFW_JOYSTICK_1; joystick <= GLFW_JOYSTICK_LAST; ++joystick) {
        GLFWgamepadstate state;
        if (glfwJoystickIsGamepad(joystick) && glfwGetGamepadState(joystick, &state))
            return busline::app::pad_from_glfw(state.buttons, state.axes);
    }
    return {};
}

/// What the window's callbacks reach: the game, and the window's own state (F11).
struct WindowUser {
    Game& game;
    busline::app::WindowPlacement& placement;
};

int play(const Options& options) {
    if (!glfwInit()) {
        std::cerr << "busline: no display to open a window on; for a headless run use busline-sim\n";
        return 1;
    }
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    const std::filesystem::path window_file = busline::app::window_state_file();
    std::string window_problem;
    busline::app::WindowPlacement placement(busline::app::read_window_state(window_file, window_problem));
    if (!window_problem.empty()) std::cerr << "busline: " << window_problem << '\n';
    GLFWwindow* window =
        glfwCreateWindow(placement.state().width, placement.state().height, "Busline", nullptr, nullptr);
    if (!window) {
        glfwTerminate();
        std::cerr << "busline: no OpenGL ES 3.0 window could be opened; for a headless run use busline-sim\n";
        return 1;
    }
    glfwMakeContextCurrent(window);
    placement.restore(window);
    std::string problem;
    if (auto renderer = engine::GlRenderer::create(problem)) {
        Game game(open_store, options.scenes);
        game.probe_quality = true;
        game.engine.audio().open_output();
        game.start("0");
        WindowUser user{game, placement};
        glfwSetWindowUserPointer(window, &user);
        glfwSetKeyCallback(window, [](GLFWwindow* w, int key, int, int action, int) {
            auto& u = *static_cast<WindowUser*>(glfwGetWindowUserPointer(w));
            if (key == GLFW_KEY_F11 && action == GLFW_PRESS) return u.placement.toggle_fullscreen(w);
            u.game.key(key, action);
        });
        glfwSetMouseButtonCallback(window, [](GLFWwindow* w, int button, int action, int) {
            if (button != GLFW_MOUSE_BUTTON_LEFT) return;
            auto& g = static_cast<WindowUser*>(glfwGetWindowUserPointer(w))->game;
            double x = 0, y = 0;
            glfwGetCursorPos(w, &x, &y);
            int ww = 1, wh = 1, fw = 1, fh = 1;
            glfwGetWindowSize(w, &ww, &wh);
            glfwGetFramebufferSize(w, &fw, &fh);
            const glm::vec2 at{static_cast<float>(x * fw / ww), static_cast<float>(y * fh / wh)};
            if (action == GLFW_PRESS) g.pointer.press(0, at);
            else g.pointer.release(0, at);
        });
        glfwSetCursorPosCallback(window, [](GLFWwindow* w, double x, double y) {
            auto& g = static_cast<WindowUser*>(glfwGetWindowUserPointer(w))->game;
            int ww = 1, wh = 1, fw = 1, fh = 1;
            glfwGetWindowSize(w, &ww, &wh);
            glfwGetFramebufferSize(w, &fw, &fh);
            g.pointer.move(0, {static_cast<float>(x * fw / ww), static_cast<float>(y * fh / wh)});
        });

        // The pace is what the game set on the clock (the consent scene: no vertical sync, 35
        // frames a second): the swap waits for the display when vertical sync is on, and the
        // loop sleeps until the next frame is due when a target frame rate caps it.
        engine::FramePacer pacer;
        int swap_interval = -1;
        const auto began = std::chrono::steady_clock::now();
        auto now = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count(); };
        while (!glfwWindowShouldClose(window) && !busline::quit_requested()) {
            pacer.follow(game.engine.clock(), false);
            if (const int vsync = engine::FramePace::of(game.engine.clock()).vsync_count; vsync != swap_interval)
                glfwSwapInterval(swap_interval = vsync);
            std::this_thread::sleep_for(std::chrono::duration<double>(pacer.until_due(now())));
            double seconds = 0.0;
            if (!pacer.take(now(), seconds)) continue;
            glfwPollEvents();
            game.engine.input().set_pad(read_pad());
            int width = 0, height = 0;
            glfwGetFramebufferSize(window, &width, &height);
            // On the desktop the mouse stands in for tilting the phone while T is held: its
            // distance from the window's middle, with a dead zone there.
            busline::TiltInput::active = game.engine.input().key_held(engine::Key::t);
            if (busline::TiltInput::active) {
                double x = 0, y = 0;
                int ww = 1, wh = 1;
                glfwGetCursorPos(window, &x, &y);
                glfwGetWindowSize(window, &ww, &wh);
                const float off = static_cast<float>(2.0 * x / ww - 1.0);
                busline::TiltInput::value = busline::tilt_from_axis(off, 0.1);
            }
            if (width > 0 && height > 0) game.frame(*renderer, seconds, width, height);
            glfwSwapBuffers(window);
        }
    }
    placement.remember(window);
    busline::app::write_window_state(window_file, placement.state());
    glfwDestroyWindow(window);
    glfwTerminate();
    if (problem.empty()) return 0;
    std::cerr << "busline: " << problem << "\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto arguments = busline::app::read_arguments(
        argc, argv, {"--hide-ui"},
        {"--screenshot", "--scene", "--level", "--after", "--size", "--tap", "--time-of-day", "--wait", "--safe-area",
         "--contact", "--drive"},
        error);
    if (!arguments) return bad_argument(error);
    if (arguments->help) {
        print_help();
        return 0;
    }
    if (!arguments->words.empty()) return bad_argument("unexpected argument '" + arguments->words.front() + "'");
    Options options;
    std::string shot_only;
    for (const auto& [arg, value] : arguments->options) {
        char* end = nullptr;
        if (arg != "--level" && arg != "--time-of-day" && arg != "--screenshot" && shot_only.empty()) shot_only = arg;
        if (arg == "--hide-ui") {
            options.hide_ui = true;
        } else if (arg == "--screenshot") {
            options.screenshot = value;
        } else if (arg == "--tap") {
            options.taps.push_back({value, std::exchange(options.wait, 0.0)});
        } else if (arg == "--contact") {
            const auto comma = value.find(',');
            if (comma == std::string::npos || comma == 0 || comma + 1 == value.size())
                return bad_argument("--contact takes OBJECT,OTHER, the two objects whose colliders touch, not '" + value + "'");
            options.taps.push_back({value.substr(0, comma), std::exchange(options.wait, 0.0), value.substr(comma + 1)});
        } else if (arg == "--drive") {
            const double kmh = std::strtod(value.c_str(), &end);
            if (*end != '\0' || !(kmh >= 0.0) || kmh > 110.0)
                return bad_argument("--drive takes a speed from 0 to 110 km/h, not '" + value + "'");
            options.drive = static_cast<float>(kmh);
        } else if (arg == "--wait") {
            options.wait = std::strtod(value.c_str(), &end);
            if (*end != '\0' || !(options.wait >= 0.0) || options.wait > 600.0)
                return bad_argument("--wait takes game seconds from 0 to 600, not '" + value + "'");
        } else if (arg == "--scene") {
            options.scene = value;
        } else if (arg == "--level") {
            error = busline::app::read_level(value, options.scenes.level_without_menu);
        } else if (arg == "--time-of-day") {
            error = busline::app::read_time_of_day(value, options.scenes.start_time_of_day);
        } else if (arg == "--after") {
            options.after = std::strtod(value.c_str(), &end);
            if (*end != '\0' || !(options.after >= 0.0) || options.after > 3600.0)
                return bad_argument("--after takes game seconds from 0 to 3600, not '" + value + "'");
        } else if (arg == "--safe-area") {
            error = busline::app::read_safe_area(value, options.safe_area);
        } else {
            error = busline::app::read_size(value, options.width, options.height);
        }
        if (!error.empty()) return bad_argument(error);
    }
    // The window plays the game from its start: what only a shot can do is not quietly dropped.
    if (options.screenshot.empty() && !shot_only.empty()) return bad_argument(shot_only + " works with --screenshot only");
    if (error = busline::app::check_room(options.safe_area, options.width, options.height); !error.empty())
        return bad_argument(error);
    // A broken levels file stops here, saying where, before any scene is built.
    if (const auto& levels = busline::scenes::default_level_file(); !levels.file) {
        std::cerr << "busline: " << levels.error << '\n';
        return 2;
    }
    return options.screenshot.empty() ? play(options) : screenshot(options);
}
