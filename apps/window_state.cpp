/*
 * Carries the window's geometry and full-screen flag from one run to the next through a small text
 * file. Reading goes from the path through the parser to a WindowState, which WindowPlacement then
 * holds and applies to a GLFW window; writing formats that state and swaps the new file in by
 * rename. Parser and formatter share one line format, so a change to either needs the other. While
 * full screen, the held size and place stay those of the window before, which is what leaving full
 * screen and saving both depend on.
 */
#include "apps/window_state.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include <GLFW/glfw3.h>

#include "engine/core/log.hpp"

namespace busline::app {

namespace fs = std::filesystem;

fs::path window_state_file() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // An empty XDG_CONFIG_HOME is not an absolute path either, so it falls through to HOME as an
    // unset one does.
    if (xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "busline" / "window";
    const char* home = std::getenv("HOME");
    // With HOME unset or empty the path is relative to the working directory: ./busline/window.
    return (home && *home ? fs::path(home) / ".config" : fs::path(".")) / "busline" / "window";
}

bool parse_window_state(const std::string& text, WindowState& state, std::string& problem) {
    // Values gather in a local copy, so a fault on a late line leaves the caller's state
    // untouched.
    WindowState read;
    std::istringstream lines(text);
    std::string line;
    bool seen_x = false, seen_y = false;
    for (int number = 1; std::getline(lines, line); ++number) {
        if (line.empty()) continue;
        std::istringstream words(line);
        std::string name, rest;
        long value = 0;
        // The second read must fail: "width 1280.5" gives 1280 and then the leftover ".5", so it
        // is refused. A number too big for long fails the first read.
        if (!(words >> name >> value) || (words >> rest)) {
            problem = "line " + std::to_string(number) + " is not a name and a whole number";
            return false;
        }
        // Checks the long before it is narrowed to int, so the casts below cannot change the
        // value.
        auto within = [&](long low, long high) {
            if (value >= low && value <= high) return true;
            problem = name + " " + std::to_string(value) + " is outside " + std::to_string(low) + ".." +
                      std::to_string(high);
            return false;
        };
        if (name == "width") {
            if (!within(WindowState::min_size, WindowState::max_size)) return false;
            read.width = static_cast<int>(value);
        } else if (name == "height") {
            if (!within(WindowState::min_size, WindowState::max_size)) return false;
            read.height = static_cast<int>(value);
        } else if (name == "x" || name == "y") {
            if (!within(-WindowState::max_place, WindowState::max_place)) return false;
            (name == "x" ? read.x : read.y) = static_cast<int>(value);
            (name == "x" ? seen_x : seen_y) = true;
        } else if (name == "fullscreen") {
            if (!within(0, 1)) return false;
            read.fullscreen = value == 1;
        } else {
            problem = "line " + std::to_string(number) + " names no setting ('" + name + "')";
            return false;
        }
    }
    // One coordinate alone is no place: a file with x but no y parses, yet leaves the window
    // unplaced. A repeated name keeps its last value.
    read.placed = seen_x && seen_y;
    state = read;
    return true;
}

std::string format_window_state(const WindowState& state) {
    std::string text = "width " + std::to_string(state.width) + "\nheight " + std::to_string(state.height) + "\n";
    if (state.placed) text += "x " + std::to_string(state.x) + "\ny " + std::to_string(state.y) + "\n";
    return text + "fullscreen " + (state.fullscreen ? "1" : "0") + "\n";
}

WindowState read_window_state(const fs::path& file, std::string& problem) {
    WindowState state;
    problem.clear();
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened, as on a first run, gives the defaults with no problem
    // reported.
    if (!in) return state;
    std::ostringstream text;
    text << in.rdbuf();
    std::string fault;
    if (!parse_window_state(text.str(), state, fault))
        problem = "The window file " + file.string() + " is damaged (" + fault + "); the window opens at its usual size";
    return state;
}

bool write_window_state(const fs::path& file, const WindowState& state) {
    std::error_code error;
    // A failure here is not checked, as opening the file below then fails and is reported; the
    // rename sets the error code afresh.
    fs::create_directories(file.parent_path(), error);
    const fs::path fresh = file.string() + ".new";
    {
        std::ofstream out(fresh, std::ios::binary | std::ios::trunc);
        out << format_window_state(state);
        // Closing flushes the buffer, so a write that fails this late still shows in the check
        // below, before the old file is replaced.
        out.close();
        if (!out) {
            engine::log_line("The window's size and place could not be kept in " + file.string() + ": " +
                             std::strerror(errno));
            fs::remove(fresh, error);
            return false;
        }
    }
    fs::rename(fresh, file, error);
    if (error) {
        engine::log_line("The window's size and place could not be kept in " + file.string() + ": " + error.message());
        fs::remove(fresh, error);
        return false;
    }
    return true;
}

namespace {

/// Whether a window at (x, y) shows at least a corner's worth of itself on a connected screen.
bool on_some_screen(int x, int y, int width, int height) {
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    constexpr int corner = 64;
    for (int i = 0; i < count; ++i) {
        int mx = 0, my = 0, mw = 0, mh = 0;
        glfwGetMonitorWorkarea(monitors[i], &mx, &my, &mw, &mh);
        // On a 1920 wide work area starting at 0, a 1280 wide window passes for x from -1215 to
        // 1855, leaving more than 64 pixels in view.
        if (x + width > mx + corner && x < mx + mw - corner && y + height > my + corner && y < my + mh - corner)
            return true;
    }
    return false;
}

/// The screen the window's middle lies on, else the primary one.
GLFWmonitor* screen_of(GLFWwindow* window) {
    int x = 0, y = 0, w = 0, h = 0;
    glfwGetWindowPos(window, &x, &y);
    glfwGetWindowSize(window, &w, &h);
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    for (int i = 0; i < count; ++i) {
        int mx = 0, my = 0;
        glfwGetMonitorPos(monitors[i], &mx, &my);
        const GLFWvidmode* mode = glfwGetVideoMode(monitors[i]);
        // The far edges are excluded, so a middle on the border of two adjoining screens belongs
        // to just one.
        if (mode && x + w / 2 >= mx && x + w / 2 < mx + mode->width && y + h / 2 >= my && y + h / 2 < my + mode->height)
            return monitors[i];
    }
    return glfwGetPrimaryMonitor();
}

}  // namespace

void WindowPlacement::restore(GLFWwindow* window) {
    // The place is set before full screen, which picks its screen from where the window is. The
    // size is not set here: the window must already have been created with it.
    if (state_.placed && on_some_screen(state_.x, state_.y, state_.width, state_.height))
        glfwSetWindowPos(window, state_.x, state_.y);
    if (state_.fullscreen) {
        // The toggle reads this flag as the present mode; left true, it would switch to windowed
        // instead.
        state_.fullscreen = false;
        toggle_fullscreen(window);
    }
}

void WindowPlacement::toggle_fullscreen(GLFWwindow* window) {
    if (!state_.fullscreen) {
        GLFWmonitor* monitor = screen_of(window);
        const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
        if (!mode) return;
        // Must come before the switch, after which GLFW reports the full-screen size and place.
        take_windowed(window);
        glfwSetWindowMonitor(window, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
        state_.fullscreen = true;
        return;
    }
    glfwSetWindowMonitor(window, nullptr, state_.x, state_.y, state_.width, state_.height, GLFW_DONT_CARE);
    state_.fullscreen = false;
}

void WindowPlacement::remember(GLFWwindow* window) {
    if (!state_.fullscreen) take_windowed(window);
}

void WindowPlacement::take_windowed(GLFWwindow* window) {
    int w = 0, h = 0;
    glfwGetWindowSize(window, &w, &h);
    // A size outside the parser's limits would make it refuse the whole file next time, so both
    // old dimensions are kept: 200 by 600 changes neither.
    if (w >= WindowState::min_size && h >= WindowState::min_size && w <= WindowState::max_size &&
        h <= WindowState::max_size) {
        state_.width = w;
        state_.height = h;
    }
    glfwGetWindowPos(window, &state_.x, &state_.y);
    state_.placed = true;
}

}  // namespace busline::app
