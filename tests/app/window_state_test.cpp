// The window's own small file: what it reads and writes, a damaged file met with the usual
// window and a clear line, and, on a display, full screen switched and the window taken back.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <GLFW/glfw3.h>

#include "apps/window_state.hpp"
#include "engine/core/log.hpp"
#include "tests/support/scoped_env.hpp"

namespace busline::app {
namespace {

namespace fs = std::filesystem;

// Checks the window file from its path through its text format to reading and writing on disk,
// then the placement of a live window. The text tests need no files: format_window_state and
// parse_window_state work on strings, and a fault comes back as a message. The disk test works
// under this folder, named after the process id so that parallel runs do not collide, and removed
// with its contents when the object goes out of scope. The last test needs a display and skips
// itself without one.
struct TempDir {
    fs::path path = fs::temp_directory_path() / ("busline-window-" + std::to_string(::getpid()));
    TempDir() { fs::create_directories(path); }
    ~TempDir() { fs::remove_all(path); }
};

TEST(WindowState, TheFileFollowsTheXdgConfigRules) {
    {
        test_support::ScopedEnv xdg("XDG_CONFIG_HOME", "/cfg");
        EXPECT_EQ(window_state_file(), fs::path("/cfg/busline/window"));
    }
    test_support::ScopedEnv home("HOME", "/home/player");
    // A relative or empty XDG_CONFIG_HOME counts as unset, and the path falls back to .config
    // under HOME.
    for (const char* xdg : {"relative/cfg", ""}) {
        test_support::ScopedEnv set("XDG_CONFIG_HOME", xdg);
        EXPECT_EQ(window_state_file(), fs::path("/home/player/.config/busline/window")) << xdg;
    }
}

TEST(WindowState, WhatIsWrittenReadsBack) {
    WindowState placed;
    placed.width = 1600;
    placed.height = 900;
    placed.placed = true;
    // Negative on purpose: a monitor left of the primary one has negative coordinates, and the
    // sign must survive the text.
    placed.x = -1920;
    placed.y = 40;
    placed.fullscreen = true;
    for (const WindowState& state : {WindowState{}, placed}) {
        WindowState read;
        std::string problem;
        ASSERT_TRUE(parse_window_state(format_window_state(state), read, problem)) << problem;
        EXPECT_EQ(read.width, state.width);
        EXPECT_EQ(read.height, state.height);
        EXPECT_EQ(read.placed, state.placed);
        EXPECT_EQ(read.fullscreen, state.fullscreen);
        if (state.placed) {
            EXPECT_EQ(read.x, state.x);
        }
    }
}

// A number too big for 32 bits still gets the range message with its digits, and a line holds just
// one name and one value, so "width 1280 720" is refused.
TEST(WindowState, ADamagedFileIsRefusedWithItsFirstFault) {
    struct Case {
        const char* text;
        const char* problem;
    } cases[] = {
        {"width 100\nheight 720\n", "width 100 is outside 320..16384"},
        {"width 1280\nheight 99999999999\n", "height 99999999999 is outside 320..16384"},
        {"width 1280 720\n", "line 1 is not a name and a whole number"},
        {"width wide\n", "line 1 is not a name and a whole number"},
        {"width 1280\ncolour 3\n", "line 2 names no setting ('colour')"},
        {"fullscreen 2\n", "fullscreen 2 is outside 0..1"},
        {"x 900000\ny 0\n", "x 900000 is outside -65536..65536"},
        {"\x01\x02\x03 garbage", "line 1 is not a name and a whole number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WindowState state;
        // A mark that no case contains. In "width 1280" followed by "colour 3" the first line is
        // good, yet 777 must survive, so values may reach the caller only once the whole text has
        // passed.
        state.width = 777;
        std::string problem;
        EXPECT_FALSE(parse_window_state(c.text, state, problem));
        EXPECT_EQ(problem, c.problem);
        EXPECT_EQ(state.width, 777) << "a refused file changes nothing";
    }
    // Half a place is no place: the window manager places the window.
    WindowState state;
    std::string problem;
    // Settings may be left out, so this parses, but a place needs both x and y.
    ASSERT_TRUE(parse_window_state("x 10\n", state, problem));
    EXPECT_FALSE(state.placed);
}

TEST(WindowState, TheFileOnDiskMissingDamagedAndWritten) {
    TempDir dir;
    const fs::path file = dir.path / "nested" / "window";
    // Filled beforehand to show that a read without trouble clears the old message.
    std::string problem = "stale";
    EXPECT_EQ(read_window_state(file, problem).width, 1280) << "no file: the usual window";
    EXPECT_EQ(problem, "");

    fs::create_directories(file.parent_path());
    std::ofstream(file) << "width 5\n";
    EXPECT_EQ(read_window_state(file, problem).width, 1280);
    EXPECT_EQ(problem, "The window file " + file.string() +
                           " is damaged (width 5 is outside 320..16384); the window opens at its usual size");

    WindowState state;
    state.width = 1000;
    state.fullscreen = true;
    ASSERT_TRUE(write_window_state(file, state));
    EXPECT_EQ(read_window_state(file, problem).width, 1000);
    EXPECT_TRUE(read_window_state(file, problem).fullscreen);
    EXPECT_EQ(problem, "");
    EXPECT_FALSE(fs::exists(file.string() + ".new"));

    // A folder that cannot be made: reported in the log, not thrown.
    engine::LogCapture log;
    // A plain file stands where the folder would have to be, so creating the folder fails whatever
    // the user's rights.
    const fs::path blocked = dir.path / "plain-file";
    std::ofstream(blocked) << "x";
    EXPECT_FALSE(write_window_state(blocked / "window", state));
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST(WindowPlacement, FullScreenSwitchesAndTheWindowComesBackAsItWas) {
    if (!glfwInit()) GTEST_SKIP() << "no display";
    // No OpenGL context is needed, since only the window's size, place and monitor are looked at.
    glfwWindowHint(GLFW_CLIENT_API, GLFW_NO_API);
    GLFWwindow* window = glfwCreateWindow(640, 400, "Busline test", nullptr, nullptr);
    if (!window) {
        // GTEST_SKIP returns at once, so GLFW is shut down before it.
        glfwTerminate();
        GTEST_SKIP() << "no window";
    }
    WindowState start;
    start.width = 640;
    start.height = 400;
    WindowPlacement placement(start);
    placement.restore(window);
    EXPECT_EQ(glfwGetWindowMonitor(window), nullptr);

    placement.toggle_fullscreen(window);
    EXPECT_NE(glfwGetWindowMonitor(window), nullptr);
    EXPECT_TRUE(placement.state().fullscreen);
    // Called in full screen, where the window has taken the monitor's size; storing that would
    // lose the 640 to return to.
    placement.remember(window);
    EXPECT_EQ(placement.state().width, 640) << "full screen keeps the window's own size for later";

    placement.toggle_fullscreen(window);
    EXPECT_EQ(glfwGetWindowMonitor(window), nullptr);
    EXPECT_FALSE(placement.state().fullscreen);
    placement.remember(window);
    EXPECT_EQ(placement.state().width, 640);
    EXPECT_EQ(placement.state().height, 400);
    EXPECT_TRUE(placement.state().placed);

    // A remembered full screen comes back at the start.
    WindowState full = placement.state();
    full.fullscreen = true;
    WindowPlacement again(full);
    again.restore(window);
    EXPECT_NE(glfwGetWindowMonitor(window), nullptr);
    glfwDestroyWindow(window);
    glfwTerminate();
}

}  // namespace
}  // namespace busline::app
