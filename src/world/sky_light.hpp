#pragma once
/// The light of the sky through the day: from the day clock's time of day it sets the scene's
/// sky tint, horizon haze, ambient light and how far the lamps are on, so that the sky, the
/// light on the ground and the street lamps change together with the sun the day clock turns.
/// At night the sky is dark and the scene moonlit, never black.

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/render/scene_view.hpp"
#include "src/world/day_and_night_control.hpp"

namespace busline {

/// What the sky gives the scene at one time of day.
struct SkyAt {
    engine::Color sky_tint;
    engine::Color horizon_glow;
    engine::Color ambient;
    /// 0 (lamps off) .. 1 (all on).
    float night_lights = 0.0f;
};

/// The sky at time of day `t` (0 midnight, 0.25 sunrise, 0.5 noon, 0.75 sunset).
SkyAt sky_at(float t);

class SkyLight : public engine::Component {
public:
    /// The day clock whose time of day it follows.
    engine::Ref<DayAndNightControl> day;

    /// After the day clock has moved on, so the sky shows the frame's time of day.
    void late_update() override;
};

}  // namespace busline
