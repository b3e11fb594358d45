#pragma once
/// What the benchmarks that draw as the window does share: an offscreen frame with its GL
/// context, the renderer on it and the interface's font.

#include <memory>
#include <string>

#include "engine/render/gl_renderer.hpp"
#include "engine/render/offscreen.hpp"
#include "engine/ui/font.hpp"

namespace bench {

struct WindowDrawing {
    std::unique_ptr<engine::Offscreen> target;
    std::unique_ptr<engine::GlRenderer> renderer;
    engine::Font font;

    /// Ready when `error` is left empty.
    WindowDrawing(int width, int height, std::string& error) : target(engine::Offscreen::create(width, height, error)) {
        if (!target) {
            error = "no GLES 3.0 offscreen context: " + error;
            return;
        }
        renderer = std::make_unique<engine::GlRenderer>();
        font.load(engine::Font::default_path());
    }
};

}  // namespace bench
