// busline in a web page: the same game on WebGL2, driven by the browser's animation frames at
// the pace the game sets on its clock (35 frames a second). Every finger on the canvas is a
// finger of the game (accelerate while steering); the device's orientation is the tilt; Escape
// is the back key. The store lives in the browser's storage, so progress, purchases and consent
// survive a reload. A game controller (the browser's Gamepad API) drives and works the menus as
// on the desktop. A hidden page pauses the level being driven, as the pause button does, and
// holds the sound until it comes back; so does a phone turned upright, which the page asks to
// turn back. The page hands over the screen's safe area (a notch, rounded corners) and the
// phone's back button, which it turns into the game's back key.
//
// The page (web/index.html) reaches the game through the few functions exported below, which also
// let the browser test find a control by name and see what the game shows.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include <GLFW/glfw3.h>  // the key codes the game takes, as on the desktop
#include <emscripten.h>
#include <emscripten/html5.h>
#include <emscripten/html5_webgl.h>

#include "apps/game.hpp"
#include "apps/gamepad.hpp"
#include "engine/core/frame_pacer.hpp"
#include "engine/store/browser_slot.hpp"
#include "engine/ui/widgets.hpp"
#include "src/gameplay/background_pause.hpp"
#include "src/platform/dashboard.hpp"
#include "src/platform/links.hpp"
#include "src/platform/tilt_steering.hpp"
#include "src/scenes/level_file.hpp"

namespace {

using busline::app::Game;

constexpr const char* canvas = "#canvas";

struct Page {
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    std::unique_ptr<engine::GlRenderer> renderer;
    std::unique_ptr<Game> game;
    // The browser offers a frame at every refresh; the game takes them at the pace it set on
    // the clock (the consent scene: 35 frames a second).
    engine::FramePacer pacer;
    long frames = 0;
    // Canvas pixels per CSS pixel, measured each frame: touches arrive in CSS pixels.
    double pixel_ratio = 1.0;
    // The scene the page was last told of, and whether a level was being driven then.
    std::string scene;
    bool driving = false;
    // The screen's safe area in CSS pixels, as the page reads it from the browser.
    engine::SafeArea safe_css;
    bool upright = false;
};

Page page;

/// Sizes the canvas's drawing buffer to its place on the page at the screen's pixel density,
/// and returns that size. Above twice the CSS size a phone only pays for pixels nobody sees.
void fit_canvas(int& width, int& height) {
    double css_w = 0, css_h = 0;
    emscripten_get_element_css_size(canvas, &css_w, &css_h);
    page.pixel_ratio = std::min(emscripten_get_device_pixel_ratio(), 2.0);
    width = std::max(1, static_cast<int>(std::lround(css_w * page.pixel_ratio)));
    height = std::max(1, static_cast<int>(std::lround(css_h * page.pixel_ratio)));
    int current_w = 0, current_h = 0;
    emscripten_get_canvas_element_size(canvas, &current_w, &current_h);
    if (current_w != width || current_h != height) emscripten_set_canvas_element_size(canvas, width, height);
}

glm::vec2 to_pixels(long css_x, long css_y) {
    return {static_cast<float>(css_x * page.pixel_ratio), static_cast<float>(css_y * page.pixel_ratio)};
}

EM_BOOL on_touch(int type, const EmscriptenTouchEvent* event, void*) {
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& touch = event->touches[i];
        if (!touch.isChanged) continue;
        const glm::vec2 at = to_pixels(touch.targetX, touch.targetY);
        // Finger ids above the mouse's 0, so a mouse and a touch screen can share a page.
        const int finger = 1 + static_cast<int>(touch.identifier);
        switch (type) {
            case EMSCRIPTEN_EVENT_TOUCHSTART: page.game->pointer.press(finger, at); break;
            case EMSCRIPTEN_EVENT_TOUCHMOVE: page.game->pointer.move(finger, at); break;
            default: page.game->pointer.release(finger, at); break;
        }
    }
    // Handled here: no scrolling, zooming or imitated mouse clicks.
    return EM_TRUE;
}

EM_BOOL on_mouse(int type, const EmscriptenMouseEvent* event, void*) {
    if (event->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
    const glm::vec2 at = to_pixels(event->targetX, event->targetY);
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN: page.game->pointer.press(0, at); break;
        case EMSCRIPTEN_EVENT_MOUSEMOVE: page.game->pointer.move(0, at); break;
        default: page.game->pointer.release(0, at); break;
    }
    return EM_TRUE;
}

/// The angle the page is turned by on the screen, as the orientation steering needs it.
int screen_angle() {
    return EM_ASM_INT({
        if (screen.orientation && typeof screen.orientation.angle === 'number') return screen.orientation.angle;
        return typeof window.orientation === 'number' ? (window.orientation + 360) % 360 : 0;
    });
}

EM_BOOL on_orientation(int, const EmscriptenDeviceOrientationEvent* event, void*) {
    busline::TiltInput::value = busline::tilt_from_orientation(event->beta, event->gamma, screen_angle());
    busline::TiltInput::active = true;
    return EM_FALSE;
}

/// The game's keys, named by where they sit on the keyboard (DOM `code`, whatever the layout
/// prints on them) as the desktop's GLFW names them; 0 for a key the game has no use for.
int glfw_key(const char* code) {
    struct Named {
        const char* code;
        int key;
    };
    static constexpr Named named[] = {{"Escape", GLFW_KEY_ESCAPE}, {"ArrowUp", GLFW_KEY_UP},
                                      {"ArrowDown", GLFW_KEY_DOWN}, {"ArrowLeft", GLFW_KEY_LEFT},
                                      {"ArrowRight", GLFW_KEY_RIGHT}, {"Space", GLFW_KEY_SPACE}};
    for (const Named& n : named)
        if (std::strcmp(code, n.code) == 0) return n.key;
    // "KeyA" .. "KeyZ"
    if (std::strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z' && code[4] == '\0')
        return GLFW_KEY_A + (code[3] - 'A');
    return 0;
}

EM_BOOL on_key(int type, const EmscriptenKeyboardEvent* event, void*) {
    const int key = glfw_key(event->code);
    if (!key || !page.game) return EM_FALSE;
    // With Ctrl, Alt or Meta held a key is the browser's (Ctrl+R reloads); a key let go always
    // reaches the game, so that none stays held.
    const bool browsers = event->ctrlKey || event->altKey || event->metaKey;
    if (type == EMSCRIPTEN_EVENT_KEYUP) page.game->key(key, GLFW_RELEASE);
    else if (!browsers) page.game->key(key, event->repeat ? GLFW_REPEAT : GLFW_PRESS);
    // The game's keys are the game's: no scrolling by the arrows or the space bar.
    return browsers ? EM_FALSE : EM_TRUE;
}

// A hidden page gets no animation frames, so whatever must happen when it goes happens here,
// inside the browser's event.
EM_BOOL on_visibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    if (event->hidden) busline::pause_in_background();
    // The platform's hold, apart from the game's own pause: coming back lifts it, and the sound
    // stays off when the player's sound toggle says so.
    page.game->engine.audio().set_suspended(event->hidden);
    return EM_FALSE;
}

/// Says on the page why the game cannot run, as well as in the console.
void fail(const std::string& why) {
    std::cerr << "busline: " << why << '\n';
    EM_ASM({ if (Module.onFailure) Module.onFailure(UTF8ToString($0)); }, why.c_str());
}

/// The first connected controller in the browser's "standard" mapping, or none.
engine::PadState read_pad() {
    if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return {};
    for (int i = 0; i < emscripten_get_num_gamepads(); ++i) {
        EmscriptenGamepadEvent pad;
        if (emscripten_get_gamepad_status(i, &pad) != EMSCRIPTEN_RESULT_SUCCESS || !pad.connected) continue;
        if (std::strcmp(pad.mapping, "standard") != 0) continue;
        return busline::app::pad_from_standard(pad.axis, pad.numAxes, pad.analogButton, pad.digitalButton,
                                               pad.numButtons);
    }
    return {};
}

/// The levels file read and checked once the consent screen is drawn, in a task of its own: that
/// screen needs none of it, and checking every route is a good part of a slow phone's start. A
/// file that fails stops the game with its message before any level can be chosen.
void check_levels(void*) {
    if (const auto& levels = busline::scenes::default_level_file(); !levels.file) {
        emscripten_cancel_main_loop();
        fail(levels.error);
    }
}

void frame() {
    double seconds = 0.0;
    page.pacer.follow(page.game->engine.clock(), true);
    if (!page.pacer.take(emscripten_get_now() / 1000.0, seconds)) return;

    int width = 0, height = 0;
    fit_canvas(width, height);
    // Upright, the page asks for the phone to be turned and the drive cannot be seen: it pauses.
    if (const bool upright = height > width; upright != page.upright) {
        page.upright = upright;
        if (upright) busline::pause_in_background();
    }
    const auto k = static_cast<float>(page.pixel_ratio);
    page.game->safe_area = {page.safe_css.left * k, page.safe_css.top * k, page.safe_css.right * k,
                            page.safe_css.bottom * k};
    if (!engine::leaves_room(page.game->safe_area, width, height)) page.game->safe_area = {};
    page.game->engine.input().set_pad(read_pad());
    page.game->frame(*page.renderer, seconds, width, height);
    if (page.frames++ == 0) {
        EM_ASM({ if (Module.onFirstFrame) Module.onFirstFrame(); });
        emscripten_async_call(check_levels, nullptr, 0);
    }
    // The page keeps the screen awake while a level is driven (not while it is paused), and
    // takes a new version only when none is: it hears of each scene and of the driving.
    if (const std::string& scene = page.game->engine.scenes().active_name(); scene != page.scene) {
        page.scene = scene;
        EM_ASM({ if (Module.onScene) Module.onScene(UTF8ToString($0)); }, scene.c_str());
    }
    if (const bool driving = busline::Dashboard::on_screen(); driving != page.driving) {
        page.driving = driving;
        EM_ASM({ if (Module.onDriving) Module.onDriving(!!$0); }, driving);
    }
    if (busline::quit_requested()) {
        emscripten_cancel_main_loop();
        EM_ASM({ if (Module.onQuit) Module.onQuit(); });
    }
}

/// The game on its store, once the store's copies have been read: its first frame and its input.
void start_game() {
    page.game = std::make_unique<Game>(engine::open_browser_store, busline::scenes::Options{});
    page.game->probe_quality = true;
    // The browser keeps the audio suspended until the page resumes it on the player's first touch.
    page.game->engine.audio().open_output();
    page.game->start("0");

    emscripten_set_touchstart_callback(canvas, nullptr, EM_TRUE, on_touch);
    emscripten_set_touchmove_callback(canvas, nullptr, EM_TRUE, on_touch);
    emscripten_set_touchend_callback(canvas, nullptr, EM_TRUE, on_touch);
    emscripten_set_touchcancel_callback(canvas, nullptr, EM_TRUE, on_touch);
    emscripten_set_mousedown_callback(canvas, nullptr, EM_TRUE, on_mouse);
    emscripten_set_mousemove_callback(canvas, nullptr, EM_TRUE, on_mouse);
    emscripten_set_mouseup_callback(canvas, nullptr, EM_TRUE, on_mouse);
    emscripten_set_deviceorientation_callback(nullptr, EM_TRUE, on_orientation);
    emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, on_visibility);

    // 0 frames a second: the browser's animation frame paces the loop. Not from main any more,
    // so nothing to unwind: the loop runs from the next animation frame.
    emscripten_set_main_loop(frame, 0, EM_FALSE);
}

/// Writes `at` into `rect` (x, y, width, height) and returns 1; returns 0 when there is no `at`.
int give_rect(const engine::PixelRect* at, float* rect) {
    if (!at) return 0;
    rect[0] = at->x;
    rect[1] = at->y;
    rect[2] = at->width;
    rect[3] = at->height;
    return 1;
}

}  // namespace

// What the page and the browser test may ask of the game.
extern "C" {

EMSCRIPTEN_KEEPALIVE const char* busline_scene() {
    static std::string name;
    name = page.game ? page.game->engine.scenes().active_name() : "";
    return name.c_str();
}

/// Writes the on-screen rect (canvas pixels) of the control on the object `name` into `rect`
/// (x, y, width, height) and returns 1, or returns 0 when no such control is shown and pressable
/// (a cover over it included).
EMSCRIPTEN_KEEPALIVE int busline_locate(const char* name, float* rect) {
    if (!page.game) return 0;
    engine::GameObject* object = page.game->engine.find(name);
    if (!object || !page.game->pointer.reachable(*object)) return 0;
    return give_rect(page.game->pointer.layout().rect_of(*object), rect);
}

/// Writes the laid-out rect (canvas pixels) of the object `name` into `rect` and returns 1 when it
/// is on screen, pressable or not (a locked level card, a highlight); else returns 0.
EMSCRIPTEN_KEEPALIVE int busline_rect(const char* name, float* rect) {
    if (!page.game) return 0;
    engine::GameObject* object = page.game->engine.find(name);
    return give_rect(object && object->active_in_scene() ? page.game->pointer.layout().rect_of(*object) : nullptr, rect);
}

/// The text the object `name` shows, or "" when it shows none or is not on screen.
EMSCRIPTEN_KEEPALIVE const char* busline_text(const char* name) {
    static std::string text;
    engine::GameObject* object = page.game ? page.game->engine.find(name) : nullptr;
    const auto* shown = object && object->active_in_scene() ? object->get_component<engine::Text>() : nullptr;
    text = shown ? shown->text : "";
    return text.c_str();
}

/// The screen's safe area in CSS pixels (the page reads env(safe-area-inset-*)); the layout
/// keeps its controls and texts inside it from the next frame on.
EMSCRIPTEN_KEEPALIVE void busline_set_safe_area(float left, float top, float right, float bottom) {
    auto inset = [](float v) { return std::isfinite(v) ? std::max(0.0f, v) : 0.0f; };
    page.safe_css = {inset(left), inset(top), inset(right), inset(bottom)};
}

/// The phone's back button: the game's back key, pressed and let go.
EMSCRIPTEN_KEEPALIVE void busline_back() {
    if (!page.game) return;
    page.game->key(GLFW_KEY_ESCAPE, GLFW_PRESS);
    page.game->key(GLFW_KEY_ESCAPE, GLFW_RELEASE);
}

/// How many frames the game has drawn: the page's frame rate, seen from outside.
EMSCRIPTEN_KEEPALIVE long busline_frames() { return page.frames; }

/// The tilt steering as the device's orientation last set it, −1 .. 1.
EMSCRIPTEN_KEEPALIVE float busline_tilt() { return busline::TiltInput::value; }

/// 1 while the page's hold on the sound is on (the page hidden).
EMSCRIPTEN_KEEPALIVE int busline_audio_suspended() { return page.game && page.game->engine.audio().suspended() ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE int busline_held(const char* name) {
    engine::GameObject* object = page.game ? page.game->engine.find(name) : nullptr;
    auto* button = object ? object->get_component<engine::Button>() : nullptr;
    return button && button->held() ? 1 : 0;
}

}  // extern "C"

namespace {

/// The store's copies, in a task of their own after the window's: the page stays responsive
/// between them. The durable copy is read first (IndexedDB answers later); the game starts then.
void read_store(void*) { engine::load_durable_copies(start_game); }

}  // namespace

int main() {
    // The data packed into the page: the levels file, the font and the icons, under /assets.
    setenv("BUSLINE_FONT", "/assets/DejaVuSans.ttf", 0);
    setenv("BUSLINE_ICON_FONT", "/assets/FontAwesome.ttf", 0);
    // WebGL 2 on the page's canvas, with a depth and stencil buffer as the desktop's window has.
    // It offers no extension until asked, and the renderer asks for none: WebGL 2's core is all
    // it draws with, and enabling every extension is a slow phone's tenth of a second.
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_TRUE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_TRUE;
    attributes.antialias = EM_FALSE;
    attributes.enableExtensionsByDefault = EM_FALSE;
    page.context = emscripten_webgl_create_context(canvas, &attributes);
    if (page.context <= 0 || emscripten_webgl_make_context_current(page.context) != EMSCRIPTEN_RESULT_SUCCESS) {
        fail("Busline needs WebGL 2, which this browser does not offer.");
        return 1;
    }
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, on_key);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, on_key);

    std::string problem;
    page.renderer = engine::GlRenderer::create(problem);
    if (!page.renderer) {
        fail("Busline cannot draw in this browser: " + problem);
        return 1;
    }
    emscripten_async_call(read_store, nullptr, 0);
    return 0;
}
