#include "src/world/sky_light.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/glm.hpp>

#include "engine/core/engine.hpp"

namespace busline {

namespace {

/// Overhead, at the horizon and on the ground, by full day and at the darkest of the night.
constexpr glm::vec3 day_sky{0.72f, 0.86f, 1.04f}, night_sky{0.03f, 0.045f, 0.11f};
constexpr glm::vec3 day_haze{1.0f, 1.0f, 1.0f}, night_haze{0.07f, 0.08f, 0.15f};
constexpr glm::vec3 day_ambient{0.42f, 0.42f, 0.46f}, night_ambient{0.33f, 0.37f, 0.54f};
/// The warm light of a low sun, at dawn and dusk.
constexpr glm::vec3 low_sun_sky{1.0f, 0.68f, 0.5f}, low_sun_haze{1.0f, 0.62f, 0.38f};

engine::Color color(glm::vec3 c) { return {c.r, c.g, c.b, 1.0f}; }

}  // namespace

SkyAt sky_at(float t) {
    // How high the sun stands: 0 at sunrise and sunset, 1 at noon, −1 at midnight.
    const float elevation = std::sin(2.0f * std::numbers::pi_v<float> * (t - 0.25f));
    const float daylight = glm::smoothstep(-0.12f, 0.3f, elevation);
    // Strongest with the sun on the horizon, gone once it is well up or well down.
    const float low_sun = std::clamp(1.0f - std::abs(elevation - 0.03f) / 0.22f, 0.0f, 1.0f);
    SkyAt sky;
    sky.sky_tint = color(glm::mix(glm::mix(night_sky, day_sky, daylight), low_sun_sky, low_sun * 0.6f * daylight));
    sky.horizon_glow = color(glm::mix(glm::mix(night_haze, day_haze, daylight), low_sun_haze, low_sun * 0.75f));
    sky.ambient = color(glm::mix(night_ambient, day_ambient, daylight));
    sky.night_lights = 1.0f - glm::smoothstep(0.0f, 0.2f, elevation);
    return sky;
}

void SkyLight::late_update() {
    const SkyAt sky = sky_at(day->currentTime);
    auto& settings = engine().render_settings();
    settings.sky_tint = sky.sky_tint;
    settings.horizon_glow = sky.horizon_glow;
    settings.ambient = sky.ambient;
    settings.night_lights = sky.night_lights;
}

}  // namespace busline
