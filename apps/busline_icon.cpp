// busline-icon: draws the game's icon with the game's own renderer and writes it as a PNG, for
// the desktop's launcher and the web page's app manifest. Needs a display (Xvfb will do).
//
//   busline-icon [--maskable] SIZE FILE

#include <cstdlib>
#include <iostream>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/render/gl_renderer.hpp"
#include "engine/render/offscreen.hpp"
#include "src/scenes/icon_scene.hpp"

namespace {

constexpr const char* usage =
    "usage: busline-icon [--maskable] SIZE FILE\n"
    "  SIZE        the icon's width and height in pixels, 16 to 2048\n"
    "  FILE        the PNG file to write\n"
    "  --maskable  keep the picture inside the middle 80 %, for launchers that cut icons to a shape\n"
    "It keeps no files of its own and reads no saved game.\n";

// Returns 2 so that a caller can hand its result straight back as the exit status. Later failures
// to draw or to write the file return 1, which lets a script tell a wrong command line from a
// failed run.
int bad_argument(const std::string& why) {
    std::cerr << "busline-icon: " << why << "\n" << usage;
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool maskable = false;
    std::string size_text, file;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << usage;
            return 0;
        }
        if (arg == "--maskable") {
            maskable = true;
        } else if (arg.rfind("--", 0) == 0) {
            // Only a double dash marks an option here. A word such as -5 falls through as SIZE and
            // is refused by the range test below.
            return bad_argument("unknown option " + arg);
        } else if (size_text.empty()) {
            size_text = arg;
        } else if (file.empty()) {
            file = arg;
        } else {
            return bad_argument("one SIZE and one FILE, not also '" + arg + "'");
        }
    }
    // Testing FILE alone covers both, since a word goes to FILE only once SIZE holds text. That
    // also means strtol below gets at least one character: for "abc" it stops at the "a", so the
    // end test refuses it.
    if (file.empty()) return bad_argument("SIZE and FILE are needed");
    char* end = nullptr;
    const long size = std::strtol(size_text.c_str(), &end, 10);
    if (*end != '\0' || size < 16 || size > 2048)
        return bad_argument("SIZE takes a number of pixels from 16 to 2048, not '" + size_text + "'");

    std::string error;
    const int pixels = static_cast<int>(size);
    auto target = engine::Offscreen::create(pixels, pixels, error);
    if (!target) {
        std::cerr << "busline-icon: " << error << "\n";
        return 1;
    }
    engine::Engine engine;
    // The build list holds this one scene, under the name that load_now asks for. The flag is
    // captured by value, so the stored function carries its own copy.
    engine.scenes().set_build_list({{"Icon", [maskable](engine::Engine& e) { busline::scenes::build_icon_scene(e, maskable); }}});
    engine.scenes().load_now("Icon");
    engine.frame();
    const auto renderer = engine::GlRenderer::create(error);
    if (!renderer) {
        std::cerr << "busline-icon: " << error << "\n";
        return 1;
    }
    // The scene has been loaded and has run one frame by now, so the picture shows its state after
    // that single frame.
    renderer->render(engine, pixels, pixels);
    if (!engine::write_png(file, pixels, pixels, target->read_pixels(), error)) {
        std::cerr << "busline-icon: " << error << "\n";
        return 1;
    }
    return 0;
}
