#include "apps/game.hpp"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <iostream>

#include <GLFW/glfw3.h>

#include "apps/frame_step.hpp"
#include "apps/game_fonts.hpp"
#include "engine/core/input.hpp"
#include "engine/core/log.hpp"
#include "engine/render/gl.hpp"
#include "engine/render/ui_viewport.hpp"
#include "engine/ui/ui_painter.hpp"
#include "src/platform/dashboard.hpp"

namespace busline::app {

namespace {

// The log is the game's diagnostics, not its errors: in the browser it goes to the console's
// plain lines (standard output), as standard error would mark every line an error there.
#ifdef __EMSCRIPTEN__
std::ostream& log_stream = std::cout;
#else
std::ostream& log_stream = std::cerr;
#endif

/// The game's key for a GLFW key code, or false when the game has no use for it.
bool key_of(int glfw_key, engine::Key& key) {
    switch (glfw_key) {
        case GLFW_KEY_ESCAPE: key = engine::Key::escape; return true;
        case GLFW_KEY_UP: case GLFW_KEY_W: key = engine::Key::up; return true;
        case GLFW_KEY_DOWN: case GLFW_KEY_S: key = engine::Key::down; return true;
        case GLFW_KEY_LEFT: case GLFW_KEY_A: key = engine::Key::left; return true;
        case GLFW_KEY_RIGHT: case GLFW_KEY_D: key = engine::Key::right; return true;
        case GLFW_KEY_SPACE: key = engine::Key::space; return true;
        default:
            // The other letters as such: C switches the camera, H sounds the horn, T tilts.
            return glfw_key >= GLFW_KEY_A && glfw_key <= GLFW_KEY_Z &&
                   engine::letter_key(static_cast<char>('a' + (glfw_key - GLFW_KEY_A)), key);
    }
}

}  // namespace

LogToConsole::LogToConsole()
    : id_(engine::add_log_sink([](std::string_view line) { log_stream << "busline: " << line << '\n'; })) {}

// log is the first member of Game and so the last destroyed: lines logged while the engine is torn
// down still come out.
LogToConsole::~LogToConsole() { engine::remove_log_sink(id_); }

Game::Game(const std::function<std::unique_ptr<engine::Store>()>& open_store, const scenes::Options& options) {
    engine.set_store(open_store());
    engine.scenes().set_build_list(scenes::build_list(options));
    engine.input().bind(engine::PadButton::y, engine::Key::escape);
    const FontTrouble trouble = load_game_fonts(font);
    if (!trouble.text.empty()) std::cerr << "busline: " << trouble.text << " (texts will not show)\n";
    if (!trouble.icons.empty()) std::cerr << "busline: " << trouble.icons << " (icons will not show)\n";
}

bool Game::start(const std::string& scene) {
    char* end = nullptr;
    long index = std::strtol(scene.c_str(), &end, 10);
    // Text that is not wholly a number is looked up as a name: "2" is an index, "2nd" a name. The
    // empty text needs its own test, as strtol would make it index 0.
    if (*end != '\0' || scene.empty()) index = engine.scenes().index_of(scene);
    // The range is checked while index is still a long, so a huge number cannot wrap into a valid
    // index in the cast below.
    if (index < 0 || index >= static_cast<long>(engine.scenes().scene_count())) return false;
    engine.scenes().load_now(static_cast<int>(index));
    return true;
}

void Game::frame(engine::GlRenderer& renderer, double seconds, int width, int height) {
    step(engine, width, height, seconds);
    pointer.set_layout(engine::compute_layout(engine, width, height, safe_area));
    engine::fit_viewports(engine, pointer.layout());
    if (Dashboard::on_screen())
        focus.clear();
    else
        focus.update(engine.input(), pointer);
    // Timed while a level is driven: the first screens draw far less than a street does, and a
    // weak phone would pass them at any quality.
    const bool probing = probe_quality && Dashboard::on_screen() && !engine.store().has(busline::graphics_quality_key);
    const auto began = std::chrono::steady_clock::now();
    renderer.set_quality(busline::draw_quality(busline::stored_graphics_quality(engine.store())));
    renderer.render(engine, width, height);
    if (show_ui) {
        engine::UiDrawList ui = engine::paint_ui(engine, pointer.layout(), font);
        focus.paint(pointer, ui);
        renderer.draw_ui(ui, font.atlas());
    }
    if (!probing) return;
    // Reading a pixel back waits until the frame is drawn, in a browser too, where glFinish
    // returns at once.
    std::uint8_t pixel[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    probe_.add(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count());
    if (const auto quality = probe_.result()) engine.store().set(busline::graphics_quality_key, static_cast<int>(*quality));
}

void Game::key(int glfw_key, int action) {
    engine::Key k{};
    if (!key_of(glfw_key, k) || action == GLFW_REPEAT) return;
    if (action == GLFW_PRESS) engine.input().press(k);
    else engine.input().release(k);
}

}  // namespace busline::app
