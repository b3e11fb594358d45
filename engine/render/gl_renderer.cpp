/*
 * Runs a frame's passes in order and keeps what they share: the programs, the mesh and texture
 * cache, the frame's size and the draw counts. The shadow kind is settled once, at construction,
 * and may fall back while the programs are built. A frame is one render, which resets the counts
 * and records the size, then optionally draw_ui, which relies on that size and adds to those
 * counts.
 */
#include "engine/render/gl_renderer.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/log.hpp"
#include "engine/render/gl.hpp"
#include "engine/render/gl_checks.hpp"

namespace engine {
namespace {

/// Software GL draws every pixel on the CPU: a second pass over the scene costs it too much.
bool software_renderer() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString may return null, from which a std::string must not be built; an empty name
    // counts as hardware.
    const std::string renderer = name ? name : "";
    for (const char* software : {"llvmpipe", "softpipe", "SwiftShader", "Software"})
        if (renderer.find(software) != std::string::npos) return true;
    return false;
}

ShadowQuality chosen(ShadowQuality quality) {
    // An explicit choice stands even under software GL; only automatic looks at the driver.
    if (quality != ShadowQuality::automatic) return quality;
    return software_renderer() ? ShadowQuality::blobs : ShadowQuality::shadow_map;
}

/// The programs for `quality`; a shadow map's that do not build give way to blob shadows.
std::unique_ptr<ShaderPrograms> build_programs(ShadowQuality& quality) {
    // `quality` is changed in place on fallback, so the caller's value matches the programs
    // returned. A failure of the plain programs below is not caught here.
    if (quality == ShadowQuality::shadow_map) {
        try {
            return std::make_unique<ShaderPrograms>(true);
        } catch (const std::runtime_error& e) {
            log_line(std::string(e.what()) + "; blob shadows are drawn instead of a shadow map");
            quality = ShadowQuality::blobs;
        }
    }
    return std::make_unique<ShaderPrograms>(false);
}

}  // namespace

// Members are initialised in the order the class declares them: build_programs may still lower
// shadow_quality_, so it has to run before scene_ reads it.
GlRenderer::GlRenderer(ShadowQuality quality)
    : shadow_quality_(chosen(quality)),
      programs_(build_programs(shadow_quality_)),
      scene_(*programs_, cache_, shadow_quality_),
      ui_(*programs_),
      scaled_(*programs_) {
    check_gl("while the renderer was made");
}

std::unique_ptr<GlRenderer> GlRenderer::create(std::string& error, ShadowQuality quality) {
    try {
        return std::make_unique<GlRenderer>(quality);
    } catch (const std::runtime_error& e) {
        error = e.what();
        return nullptr;
    }
}

// Members go in reverse order, so the passes are destroyed before the cache and programs they were
// given.
GlRenderer::~GlRenderer() = default;

void GlRenderer::set_quality(const DrawQuality& quality) {
    quality_.resolution_scale = std::clamp(quality.resolution_scale, 0.25f, 1.0f);
    quality_.lamps_per_item = std::clamp(quality.lamps_per_item, 1, max_lamps);
    quality_.min_item_pixels = std::max(quality.min_item_pixels, 0.0f);
    quality_.detail_reach = std::max(quality.detail_reach, 1.0f);
}

void GlRenderer::render(Core& engine, int width, int height) {
    const auto started = std::chrono::steady_clock::now();
    check_gl("before the frame, outside the renderer");
    frame_width_ = width;
    frame_height_ = height;
    // Below full size the view is drawn into a smaller frame of the screen's shape, stretched over
    // the screen after: on a phone the pixels are what costs.
    const float scale = quality_.resolution_scale;
    // Rounded, and at least 1 so that a tiny frame never gives an empty target: 1080 at 0.25 gives
    // 270, 1 at 0.25 gives 1.
    const int scaled_width = std::max(static_cast<int>(std::lround(static_cast<float>(width) * scale)), 1);
    const int scaled_height = std::max(static_cast<int>(std::lround(static_cast<float>(height) * scale)), 1);
    // Compares the rounded sizes, not the scale: a scale just under 1 that rounds back to full
    // size skips the extra target and its stretch.
    const bool scaled = scaled_width < width || scaled_height < height;
    if (scaled) scaled_.begin(scaled_width, scaled_height);
    scene_.draw(engine, width, height, quality_);
    check_gl("in the scene pass");
    // Assigned rather than added, which starts the new frame's counts; the stretch below and
    // draw_ui add to them.
    stats_ = scene_.stats();
    if (scaled) {
        scaled_.present(width, height);
        ++stats_.draw_calls;
        check_gl("stretching the scaled view over the frame");
    }
    // After the drawing, so a mesh whose last owner let go, even during this frame, loses its GPU
    // copy now.
    cache_.drop_unused();
    render_cpu_ms_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

void GlRenderer::draw_ui(const UiDrawList& list, const FontAtlas& font) {
    if (list.quads.empty()) return;
    // With no usable size from a render, the current viewport's is taken and kept until the next
    // render sets it.
    if (frame_width_ <= 0 || frame_height_ <= 0) {
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        frame_width_ = viewport[2];
        frame_height_ = viewport[3];
    }
    ui_.draw(list, font, frame_width_, frame_height_, stats_);
    check_gl("in the interface pass");
}

}  // namespace engine
