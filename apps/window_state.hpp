#pragma once
/// The desktop window's size, place and full-screen choice, kept between runs in a small file of
/// its own: `$XDG_CONFIG_HOME/busline/window`, else `~/.config/busline/window`. It is not the
/// settings store, whose keys are the game's saved state alone.
///
/// The file is a few `name value` lines. A damaged one is reported and the window opens at its
/// defaults; nothing in it can put the window off every screen or make it unusably small.

#include <filesystem>
#include <string>

struct GLFWwindow;

namespace busline::app {

struct WindowState {
    static constexpr int min_size = 320, max_size = 16384;
    /// Places beyond this, either way, are no screen's.
    static constexpr int max_place = 65536;

    int width = 1280, height = 720;
    /// Where the window's top-left corner was, when known.
    bool placed = false;
    int x = 0, y = 0;
    bool fullscreen = false;
};

/// The window file's path by the XDG rules (a relative XDG_CONFIG_HOME is ignored).
std::filesystem::path window_state_file();

/// The state written in `text`; false, with the first fault in `problem`, when it is damaged.
bool parse_window_state(const std::string& text, WindowState& state, std::string& problem);
std::string format_window_state(const WindowState& state);

/// The state in `file`: the defaults when there is none, and also when it is damaged, which is
/// then said in `problem` (one line; empty when all is well). The window is made before the
/// game's log has anywhere to go, so the caller says it.
WindowState read_window_state(const std::filesystem::path& file, std::string& problem);
/// Writes `state` to `file` whole (a new file put in place of the old), making its folder; false
/// with the reason in the log when that fails.
bool write_window_state(const std::filesystem::path& file, const WindowState& state);

/// The window's state as it goes between runs: restored once it is created, full screen
/// switched by F11, and taken from the window when the game ends.
class WindowPlacement {
public:
    explicit WindowPlacement(WindowState state) : state_(state) {}
    const WindowState& state() const { return state_; }

    /// Moves `window` to the remembered place (only when that lies on a connected screen) and
    /// makes it full screen when it was.
    void restore(GLFWwindow* window);
    /// Full screen on the window's screen, or back to the window it was.
    void toggle_fullscreen(GLFWwindow* window);
    /// Takes the window's present size and place; while full screen, the window's from before.
    void remember(GLFWwindow* window);

private:
    void take_windowed(GLFWwindow* window);
    WindowState state_;
};

}  // namespace busline::app
