#include "engine/render/gl_renderer.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "engine/render/gl.hpp"

namespace engine {
namespace {

/// Software GL draws every pixel on the CPU: a second pass over the scene costs it too much.
bool software_renderer() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string renderer = name ? name : "";
    for (const char* software : {"llvmpipe", "softpipe", "SwiftShader", "Software"})
        if (renderer.find(software) != std::string::npos) return true;
    return false;
}

ShadowQuality chosen(ShadowQuality quality) {
    if (quality != ShadowQuality::automatic) return quality;
    return software_renderer() ? ShadowQuality::blobs : ShadowQuality::shadow_map;
}

}  // namespace

GlRenderer::GlRenderer(ShadowQuality quality)
    : shadow_quality_(chosen(quality)),
      programs_(shadow_quality_ == ShadowQuality::shadow_map),
      scene_(programs_, cache_, shadow_quality_),
      ui_(programs_),
      scaled_(programs_) {}

GlRenderer::~GlRenderer() = default;

void GlRenderer::render(Engine& engine, int width, int height) {
    const auto started = std::chrono::steady_clock::now();
    frame_width_ = width;
    frame_height_ = height;
    // Below full size the view is drawn into a smaller frame of the screen's shape, stretched over
    // the screen after: on a phone the pixels are what costs.
    const float scale = std::clamp(quality_.resolution_scale, 0.25f, 1.0f);
    const int scaled_width = std::max(static_cast<int>(std::lround(static_cast<float>(width) * scale)), 1);
    const int scaled_height = std::max(static_cast<int>(std::lround(static_cast<float>(height) * scale)), 1);
    const bool scaled = scaled_width < width || scaled_height < height;
    if (scaled) scaled_.begin(scaled_width, scaled_height);
    scene_.draw(engine, width, height, quality_);
    stats_ = scene_.stats();
    if (scaled) {
        scaled_.present(width, height);
        ++stats_.draw_calls;
    }
    cache_.drop_unused();
    render_cpu_ms_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

void GlRenderer::draw_ui(const UiDrawList& list, const FontAtlas& font) {
    if (list.quads.empty()) return;
    if (frame_width_ <= 0 || frame_height_ <= 0) {
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        frame_width_ = viewport[2];
        frame_height_ = viewport[3];
    }
    ui_.draw(list, font, frame_width_, frame_height_, stats_);
}

}  // namespace engine
