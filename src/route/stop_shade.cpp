#include "src/route/stop_shade.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"

namespace busline {

namespace {

/// The middle's darkness between the moments, and at their deepest.
constexpr float light_depth = 0.18f;
constexpr float deep_depth = 0.85f;
/// How long each deepening takes to come and go, either side of its moment.
constexpr float deepening = 0.8f;
/// Rings from the edge inwards, and how much darker than the middle the edge is.
constexpr int rings = 8;
constexpr float edge_extra = 0.55f;

float near_moment(float seconds, float moment) { return std::max(0.0f, 1.0f - std::abs(seconds - moment) / deepening); }

}  // namespace

float StopShade::depth(float seconds) {
    const float come_in = std::clamp(seconds / 0.5f, 0.0f, 1.0f);
    // Level 1's second fade call comes a second after its first: its hiding falls 3 to 4 s in.
    const float deepest = std::max({near_moment(seconds, 1.0f), near_moment(seconds, 3.0f),
                                    seconds > 3.0f && seconds < 4.0f ? 1.0f : 0.0f, near_moment(seconds, 4.0f)});
    return come_in * (light_depth + (deep_depth - light_depth) * deepest);
}

void StopShade::on_enable() { shown_for_ = 0.0f; }

void StopShade::update() { shown_for_ += static_cast<float>(engine().clock().delta_time()); }

void StopShade::paint(engine::UiCanvas& canvas, const engine::PixelRect& r) const {
    const float middle = depth(shown_for_);
    canvas.box(r, {0.0f, 0.0f, 0.0f, middle});
    // Each ring a band round the screen, darker toward the edge: a vignette over the dimming.
    const float band_x = r.width * 0.28f / rings, band_y = r.height * 0.3f / rings;
    const float edge = std::min(edge_extra, 1.0f - middle) * std::min(shown_for_ / 0.5f, 1.0f);
    for (int i = 0; i < rings; ++i) {
        const float inset_x = band_x * static_cast<float>(i), inset_y = band_y * static_cast<float>(i);
        const engine::Color shade{0.0f, 0.0f, 0.0f, edge / rings * 1.6f};
        const float w = r.width - 2 * inset_x, h = r.height - 2 * inset_y;
        canvas.box({r.x + inset_x, r.y + inset_y, w, band_y}, shade);
        canvas.box({r.x + inset_x, r.y + r.height - inset_y - band_y, w, band_y}, shade);
        canvas.box({r.x + inset_x, r.y + inset_y + band_y, band_x, h - 2 * band_y}, shade);
        canvas.box({r.x + r.width - inset_x - band_x, r.y + inset_y + band_y, band_x, h - 2 * band_y}, shade);
    }
}

}  // namespace busline
