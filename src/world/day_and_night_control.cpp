#include "src/world/day_and_night_control.hpp"

#include <algorithm>
#include <sstream>

#include "engine/core/engine.hpp"
#include "engine/core/euler_angles.hpp"
#include "engine/core/log.hpp"

namespace busline {

namespace {

constexpr float default_day_length = 120.0f;
/// The star dome's spin, in degrees per second of game clock.
constexpr float star_dome_spin = 2.0f;

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

void DayAndNightControl::start() {
    lightIntensity = directionalLight->intensity;
    auto* renderer = StarDome->get_component<engine::Renderer>();
    if (!renderer || renderer->materials.empty()) engine::fail_empty_reference("star dome material");
    starMat = renderer->materials.front();
}

void DayAndNightControl::update() {
    const float t = currentTime;
    const float dt = static_cast<float>(engine().clock().delta_time());
    turn_sun_and_stars(t, dt);
    name_time_of_day(t);
    currentTime = t + dt / day_length() * timeMultiplier;
    if (currentTime >= 1.0f) {
        // The overshoot is dropped: every day starts at exactly midnight.
        currentTime = 0.0f;
        currentDay += 1;
    }
}

void DayAndNightControl::turn_sun_and_stars(float t, float dt) {
    auto& dome = StarDome->transform();
    dome.local_rotation = dome.local_rotation * glm::angleAxis(glm::radians(star_dome_spin * dt), glm::vec3(0, 0, 1));
    directionalLight->transform().local_rotation = engine::euler_rotation({t * 360.0f - 90.0f, 170.0f, 0.0f});

    float m = 1.0f;
    if (t <= 0.23f || t >= 0.75f) {
        m = 0.0f;
        // Set anew each frame from the frame time, not faded over time: nearly opaque all night,
        // nearly clear from dawn on. The lerp clamps its factor, so a long frame stays within 0..1.
        starMat->color = {1.0f, 1.0f, 1.0f, clamp01(1.0f - dt)};
    } else if (t <= 0.25f) {
        m = clamp01((t - 0.23f) * 50.0f);
        starMat->color = {1.0f, 1.0f, 1.0f, clamp01(dt)};
    } else if (t > 0.73f) {
        m = clamp01(1.0f - (t - 0.73f) * 50.0f);
    }
    directionalLight->intensity = m * lightIntensity;
}

void DayAndNightControl::name_time_of_day(float t) {
    // Each rule overwrites the one before; at exactly 0.25 none holds and the old name stays.
    if (t < 0.25f || t > 1.0f) DayState = "Midnight";
    if (t > 0.25f) {
        DayState = "Morning";
        if (t < 0.5f) DayState = "Mid Noon";
    }
    if (t > 0.5f && t < 0.75f) DayState = "Evening";
    if (t > 0.75f && t < 1.0f) DayState = "Night";
}

float DayAndNightControl::day_length() {
    if (SecondsInAFullDay > 0.0f) return SecondsInAFullDay;
    if (!day_length_reported_) {
        day_length_reported_ = true;
        std::ostringstream line;
        line << "DayAndNightControl on " << game_object().name() << ": SecondsInAFullDay " << SecondsInAFullDay
             << " is not above 0; a day lasts 120 s";
        engine::log_line(line.str());
    }
    return default_day_length;
}

void DayAndNightControl::on_gui() {
    auto& overlay = engine().overlay();
    overlay.box({15, 15, 100, 25}, "Day: " + std::to_string(currentDay));
    overlay.box({40, 40, 200, 30}, DayState);
}

}  // namespace busline
