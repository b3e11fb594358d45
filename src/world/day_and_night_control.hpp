#pragma once
/// The day clock of a scene: turns the sun across the sky, fades it in at dawn and out at dusk,
/// shows the stars at night and turns their dome slowly, names the time of day and counts days.
/// Draws the day number and the name of the time of day on the overlay.

#include <string>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/render/scene_view.hpp"

namespace busline {

class DayAndNightControl : public engine::Component {
public:
    /// The sky dome with the stars; its renderer's first material takes the star colour.
    engine::Ref<engine::GameObject> StarDome;
    /// Counts up each time the clock passes the end of a day.
    int currentDay = 0;
    /// The name of the time of day: "Midnight", "Mid Noon", "Morning", "Evening" or "Night".
    std::string DayState;
    /// The sun.
    engine::Ref<engine::Light> directionalLight;
    /// Game-clock seconds of one day at multiplier 1. Zero or less counts as the default.
    float SecondsInAFullDay = 120.0f;
    /// Fraction of the day: 0 midnight, 0.25 sunrise, 0.5 noon, 0.75 sunset; wraps at 1.
    float currentTime = 0.0f;
    /// Speed factor of the day clock.
    float timeMultiplier = 1.0f;

    void start() override;
    void update() override;
    void on_gui() override;

private:
    void turn_sun_and_stars(float t, float dt);
    void name_time_of_day(float t);
    /// The day length to divide by: SecondsInAFullDay, or the default when that is unusable.
    float day_length();

    /// The sun's full intensity, as the scene set it.
    float lightIntensity = 0.0f;
    /// The star dome's material, taken when the component starts.
    engine::MaterialRef starMat;
    /// The unusable day length has been reported once.
    bool day_length_reported_ = false;
};

}  // namespace busline
