#include "src/frontend/graphics_quality.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/ui/widgets.hpp"

namespace busline {

namespace {

/// The 35 frames a second budget of one frame, in milliseconds.
constexpr double frame_budget_ms = 1000.0 / 35.0;

}  // namespace

GraphicsQuality stored_graphics_quality(const engine::Store& store) {
    if (!store.has(graphics_quality_key)) return GraphicsQuality::high;
    return static_cast<GraphicsQuality>(std::clamp(store.get(graphics_quality_key), 0, 2));
}

engine::DrawQuality draw_quality(GraphicsQuality quality) {
    switch (quality) {
        case GraphicsQuality::low: return {0.45f, 2, 3.0f, 1.0f};
        case GraphicsQuality::medium: return {0.75f, 4, 1.5f, 1.5f};
        case GraphicsQuality::high: break;
    }
    return {1.0f, 8, 0.0f, 2.5f};
}

std::string quality_name(GraphicsQuality quality) {
    switch (quality) {
        case GraphicsQuality::low: return "Low";
        case GraphicsQuality::medium: return "Medium";
        case GraphicsQuality::high: break;
    }
    return "High";
}

void QualityProbe::add(double frame_ms) {
    if (seen_++ < skipped_frames || counted_.size() >= counted_frames) return;
    counted_.push_back(frame_ms);
}

std::optional<GraphicsQuality> QualityProbe::result() const {
    if (counted_.size() < counted_frames) return std::nullopt;
    std::vector<double> sorted = counted_;
    std::nth_element(sorted.begin(), sorted.begin() + counted_frames / 2, sorted.end());
    const double median = sorted[counted_frames / 2];
    // The first level driven by day costs about half what the dearest street at night does: its
    // frame must leave half the budget free. Medium draws half the pixels and half the lamps.
    if (median <= frame_budget_ms * 0.5) return GraphicsQuality::high;
    if (median <= frame_budget_ms * 0.75) return GraphicsQuality::medium;
    return GraphicsQuality::low;
}

void GraphicsQualityButton::on_enable() { show(stored_graphics_quality(engine().store())); }

void GraphicsQualityButton::next() {
    const int now = static_cast<int>(stored_graphics_quality(engine().store()));
    const auto next = static_cast<GraphicsQuality>(now == 0 ? 2 : now - 1);
    engine().store().set(graphics_quality_key, static_cast<int>(next));
    show(next);
}

void GraphicsQualityButton::show(GraphicsQuality quality) {
    if (auto* text = game_object().get_component<engine::Text>()) text->text = "Graphics: " + quality_name(quality);
}

}  // namespace busline
