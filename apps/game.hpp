#pragma once
/// The game as both front ends run it, the desktop window and the browser page: the engine on
/// the player's store, the scenes, the font and the fingers, and one drawn frame.

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/render/gl_renderer.hpp"
#include "engine/store/store.hpp"
#include "engine/ui/font.hpp"
#include "engine/ui/pad_focus.hpp"
#include "engine/ui/pointer_input.hpp"
#include "src/frontend/graphics_quality.hpp"
#include "src/scenes/build_list.hpp"

namespace busline::app {

/// Writes every log line to standard error (on the web, the console) while it lives.
class LogToConsole {
public:
    LogToConsole();
    ~LogToConsole();
    LogToConsole(const LogToConsole&) = delete;
    LogToConsole& operator=(const LogToConsole&) = delete;

private:
    int id_;
};

/// Screenshots play frames of this length: the 35 frames a second the game asks for.
inline constexpr double frame_time = 1.0 / 35.0;

/// The whole frames that play `seconds`, as the scenario runner's waits count them: 2 s are 70
/// frames. Counted, not summed: adding up frame times drifts a frame over.
inline int frames_in(double seconds) { return static_cast<int>(std::ceil(seconds / frame_time - 1e-9)); }

struct Game {
    /// The game's diagnostic log where the player can look (standard error; the browser's
    /// console), so that a damaged store or a missing scene reference is seen.
    LogToConsole log;
    engine::Engine engine;
    engine::Font font;
    engine::PointerInput pointer;
    /// The game controller's focus in menus (the d-pad moves it, A presses).
    engine::PadFocus focus;
    /// Off: frames show the 3-D view alone, without the screen's panels and overlay boxes.
    bool show_ui = true;
    /// The screen's insets (a notch, rounded corners) that the layout keeps clear, in pixels.
    engine::SafeArea safe_area;
    /// On: with no graphics quality stored, the first frames are timed (each waits for the GPU)
    /// and the quality they afford is stored. The window and the page time them; screenshots
    /// are drawn at the stored quality alone, the same on any machine.
    bool probe_quality = false;

    /// The engine on the store `open_store` opens, the build list and the font. The store is
    /// opened once the log reaches the console, so what opening it says (a damaged store kept
    /// aside) is seen; a missing font is reported, not fatal.
    Game(const std::function<std::unique_ptr<engine::Store>()>& open_store, const scenes::Options& options);

    /// Loads the scene named `scene` (any case) or with that build index; false when there is none.
    bool start(const std::string& scene);

    /// One frame of `seconds`, drawn into the bound framebuffer of `width` × `height` pixels. The
    /// game controller, handed to `engine.input()` before, drives on the driving screen and
    /// works the focus elsewhere; its Y is the back key everywhere.
    void frame(engine::GlRenderer& renderer, double seconds, int width, int height);

    /// A GLFW key event: the keys the game uses go down and up; repeats and other keys are ignored.
    void key(int glfw_key, int action);

private:
    busline::QualityProbe probe_;
};

}  // namespace busline::app
