#pragma once
/// What the fade view at a stop draws: a shade darkest at the screen's edges, through which the
/// bus in its bay, its doors and the passengers stay in sight. It deepens around the moments the
/// stops hide behind it: 1 s after it is shown (the alighting passengers appear at the stand) and
/// 3 s after (the waiting passengers, at the door, are gone aboard).

#include "engine/ui/ui_painter.hpp"

namespace busline {

class StopShade : public engine::UiDrawing {
public:
    /// How dark the middle of the screen is, 0..1, this many game seconds after the shade is shown.
    static float depth(float seconds);
    /// How dark the middle is now.
    float depth_now() const { return depth(shown_for_); }

    void on_enable() override;
    void update() override;
    void paint(engine::UiCanvas& canvas, const engine::PixelRect& rect) const override;

private:
    float shown_for_ = 0.0f;
};

}  // namespace busline
