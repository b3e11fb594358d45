#pragma once
/// The player's graphics quality: how sharp the 3-D view is drawn and how many lamps light each
/// thing, traded for the frame rate on a weak phone. Kept in the store under "graphicsQuality"
/// (0 low, 1 medium, 2 high); at first start, with nothing stored, the first frames of the
/// first level driven are timed and the quality they afford is stored.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/render/draw_quality.hpp"
#include "engine/store/store.hpp"

namespace busline {

enum class GraphicsQuality { low = 0, medium = 1, high = 2 };

inline constexpr const char* graphics_quality_key = "graphicsQuality";

/// The stored quality: high when none is stored, a damaged value held within the range.
GraphicsQuality stored_graphics_quality(const engine::Store& store);
/// What the renderer draws at `quality`.
engine::DrawQuality draw_quality(GraphicsQuality quality);
/// "Low", "Medium" or "High".
std::string quality_name(GraphicsQuality quality);

/// Times the first frames of the first level driven, drawn at high quality, and tells the quality
/// they afford in the 35 frames a second budget: the first few frames (shaders built, meshes
/// uploaded) are not counted.
class QualityProbe {
public:
    /// Counts one frame's drawing time, in milliseconds.
    void add(double frame_ms);
    /// The quality to keep, once enough frames are counted.
    std::optional<GraphicsQuality> result() const;

    /// Frames not counted, then frames counted.
    static constexpr int skipped_frames = 5;
    static constexpr int counted_frames = 20;

private:
    int seen_ = 0;
    std::vector<double> counted_;
};

/// Sits on the settings panel's "Graphics" button: shows the stored quality, and each click
/// steps it high → medium → low → high and stores it, drawn so from the next frame.
class GraphicsQualityButton : public engine::Component {
public:
    void on_enable() override;
    /// The click.
    void next();

private:
    void show(GraphicsQuality quality);
};

}  // namespace busline
