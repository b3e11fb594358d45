// busline: the game in a window. Mouse and touch work the on-screen controls; on the desktop
// the arrows or WASD drive, Space brakes, Escape is the back key, C switches the camera, H
// sounds the horn, and holding T tilts the phone by the mouse's place across the window.
// Without a display it says so and points at busline-sim.
//
//   busline                                   play
//   busline --screenshot FILE --scene NAME [--level N] [--tap OBJECT]... [--after SECONDS] [--size WxH]
//           [--hide-ui] [--time-of-day T]

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <GLFW/glfw3.h>

#include "apps/game.hpp"
#include "engine/render/offscreen.hpp"
#include "engine/store/sqlite_store.hpp"
#include "src/platform/dashboard.hpp"
#include "src/platform/links.hpp"
#include "src/platform/tilt_steering.hpp"
#include "src/scenes/level_file.hpp"

namespace {

using busline::app::frame_time;
using busline::app::Game;

constexpr const char* usage =
    "usage: busline [--level N] [--time-of-day T]\n"
    "       busline --screenshot FILE --scene NAME [--level N] [--tap OBJECT]... [--after SECONDS] [--size WxH]\n"
    "               [--hide-ui] [--time-of-day T]\n"
    "  --level N       the level (1-20) a gameplay scene plays when no menu scene ran before it\n"
    "  --screenshot F  render offscreen and write a PNG to F instead of opening a window\n"
    "  --scene NAME    the scene the screenshot shows (a name, any case, or a build index)\n"
    "  --tap OBJECT    tap the control named OBJECT after the first frame, as a finger would,\n"
    "                  once no loading cover lies over it; repeat for several, tapped in order\n"
    "  --after S       game seconds played before the shot (default 1)\n"
    "  --size WxH      the shot's size in pixels (default 1280x720)\n"
    "  --hide-ui       draw the 3-D view alone, without the screen's controls and texts\n"
    "  --time-of-day T where the gameplay scene's day clock starts: 0 midnight, 0.25 sunrise,\n"
    "                  0.5 noon, 0.75 sunset (default 0.3)\n";

struct Options {
    busline::scenes::Options scenes;
    std::string screenshot;
    std::string scene = "0";
    std::vector<std::string> taps;
    double after = 1.0;
    bool hide_ui = false;
    int width = 1280, height = 720;
};

/// How long, in game seconds, a screenshot's tap waits for its control to come out from under a cover.
constexpr double max_tap_wait = 10.0;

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
    engine::GlRenderer renderer;
    Game game(engine::SqliteStore::open(engine::SqliteStore::default_file()), options.scenes);
    game.show_ui = !options.hide_ui;
    if (!game.start(options.scene)) return bad_argument("no scene '" + options.scene + "' in the build list");
    game.frame(renderer, frame_time, options.width, options.height);
    for (const std::string& name : options.taps) {
        auto* target = game.engine.find(name);
        // A person waits for a cover (a loading screen) to go before tapping what lies beneath it.
        for (double waited = 0.0; target && !game.pointer.reachable(*target) && waited < max_tap_wait;
             waited += frame_time)
            game.frame(renderer, frame_time, options.width, options.height);
        if (!target || !game.pointer.tap(*target)) {
            std::cerr << "busline: '" << name << "' could not be tapped (no such control on screen, or covered for "
                      << max_tap_wait << " s)\n";
            return 1;
        }
        game.frame(renderer, frame_time, options.width, options.height);
    }
    for (double t = 0.0; t < options.after; t += frame_time) game.frame(renderer, frame_time, options.width, options.height);
    if (!engine::write_png(options.screenshot, options.width, options.height, target->read_pixels(), error)) {
        std::cerr << "busline: " << error << "\n";
        return 1;
    }
    return 0;
}

int play(const Options& options) {
    if (!glfwInit()) {
        std::cerr << "busline: no display to open a window on; for a headless run use busline-sim\n";
        return 1;
    }
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    GLFWwindow* window = glfwCreateWindow(options.width, options.height, "Busline", nullptr, nullptr);
    if (!window) {
        glfwTerminate();
        std::cerr << "busline: no OpenGL ES 3.0 window could be opened; for a headless run use busline-sim\n";
        return 1;
    }
    glfwMakeContextCurrent(window);
    glfwSwapInterval(1);
    {
        engine::GlRenderer renderer;
        Game game(engine::SqliteStore::open(engine::SqliteStore::default_file()), options.scenes);
        game.start("0");
        glfwSetWindowUserPointer(window, &game);
        glfwSetKeyCallback(window, [](GLFWwindow* w, int key, int, int action, int) {
            static_cast<Game*>(glfwGetWindowUserPointer(w))->key(key, action);
        });
        glfwSetMouseButtonCallback(window, [](GLFWwindow* w, int button, int action, int) {
            if (button != GLFW_MOUSE_BUTTON_LEFT) return;
            auto& g = *static_cast<Game*>(glfwGetWindowUserPointer(w));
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
            auto& g = *static_cast<Game*>(glfwGetWindowUserPointer(w));
            int ww = 1, wh = 1, fw = 1, fh = 1;
            glfwGetWindowSize(w, &ww, &wh);
            glfwGetFramebufferSize(w, &fw, &fh);
            g.pointer.move(0, {static_cast<float>(x * fw / ww), static_cast<float>(y * fh / wh)});
        });

        auto last = std::chrono::steady_clock::now();
        while (!glfwWindowShouldClose(window) && !busline::quit_requested()) {
            glfwPollEvents();
            int width = 0, height = 0;
            glfwGetFramebufferSize(window, &width, &height);
            const auto now = std::chrono::steady_clock::now();
            const double seconds = std::chrono::duration<double>(now - last).count();
            last = now;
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
            if (width > 0 && height > 0) game.frame(renderer, seconds, width, height);
            glfwSwapBuffers(window);
            // Hold the game's 35 frames a second however fast the display refreshes.
            const auto spent = std::chrono::steady_clock::now() - now;
            std::this_thread::sleep_for(std::chrono::duration<double>(frame_time) - spent);
        }
    }
    glfwDestroyWindow(window);
    glfwTerminate();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << usage;
            return 0;
        }
        if (arg == "--hide-ui") {
            options.hide_ui = true;
            continue;
        }
        if (arg != "--screenshot" && arg != "--scene" && arg != "--level" && arg != "--after" && arg != "--size" &&
            arg != "--tap" && arg != "--time-of-day")
            return bad_argument("unknown argument " + arg);
        if (i + 1 >= argc) return bad_argument(arg + " needs a value");
        const std::string value = argv[++i];
        char* end = nullptr;
        if (arg == "--screenshot") {
            options.screenshot = value;
        } else if (arg == "--tap") {
            options.taps.push_back(value);
        } else if (arg == "--scene") {
            options.scene = value;
        } else if (arg == "--level") {
            const long level = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || level < 1 || level > 20)
                return bad_argument("--level takes a level number from 1 to 20, not '" + value + "'");
            options.scenes.level_without_menu = static_cast<int>(level);
        } else if (arg == "--time-of-day") {
            const std::optional<float> t = busline::scenes::parse_time_of_day(value);
            if (!t) return bad_argument("--time-of-day takes a fraction of the day from 0 up to 1, not '" + value + "'");
            options.scenes.start_time_of_day = *t;
        } else if (arg == "--after") {
            options.after = std::strtod(value.c_str(), &end);
            if (value.empty() || *end != '\0' || !(options.after >= 0.0) || options.after > 3600.0)
                return bad_argument("--after takes game seconds from 0 to 3600, not '" + value + "'");
        } else {
            int w = 0, h = 0;
            char x = 0;
            if (std::sscanf(value.c_str(), "%d%c%d", &w, &x, &h) != 3 || x != 'x' || w < 64 || h < 64 || w > 8192 ||
                h > 8192)
                return bad_argument("--size takes WIDTHxHEIGHT, such as 1280x720, not '" + value + "'");
            options.width = w;
            options.height = h;
        }
    }
    // A broken levels file stops here, saying where, before any scene is built.
    if (const auto& levels = busline::scenes::default_level_file(); !levels.file) {
        std::cerr << "busline: " << levels.error << '\n';
        return 2;
    }
    return options.screenshot.empty() ? play(options) : screenshot(options);
}
