#include "src/world/traffic_lights.hpp"

#include <cmath>
#include <string>

#include "engine/core/engine.hpp"

namespace busline::world {

namespace {

constexpr std::array<engine::Color, 3> lit_colour{{{1.0f, 0.15f, 0.1f, 1.0f}, {1.0f, 0.7f, 0.1f, 1.0f}, {0.2f, 1.0f, 0.35f, 1.0f}}};
constexpr std::array<engine::Color, 3> dark_colour{{{0.3f, 0.06f, 0.05f, 1.0f}, {0.3f, 0.22f, 0.05f, 1.0f}, {0.05f, 0.25f, 0.1f, 1.0f}}};

void show(engine::Material& material, Lamp lamp, bool lit) {
    const auto i = static_cast<std::size_t>(lamp);
    material.color = lit ? lit_colour[i] : dark_colour[i];
    // A lit lamp glows by day too, and stands out at night.
    const engine::Color c = lit_colour[i];
    material.emission = lit ? engine::Color{c.r * 0.8f, c.g * 0.8f, c.b * 0.8f, 1.0f} : engine::Color{0.0f, 0.0f, 0.0f, 1.0f};
}

}  // namespace

Lamp lamp_showing(int phase, float t) {
    // The second phase runs half a cycle behind the first: one is red all the while the other
    // shows green and amber.
    const float into = std::fmod(t + (phase == 0 ? 0.0f : light_cycle * 0.5f), light_cycle);
    if (into < green_time) return Lamp::green;
    if (into < green_time + amber_time) return Lamp::amber;
    return Lamp::red;
}

const char* lamp_name(Lamp lamp) {
    static const char* names[] = {"Red", "Amber", "Green"};
    return names[static_cast<int>(lamp)];
}

engine::MaterialRef traffic_lamp_material(int phase, Lamp lamp) {
    auto material = engine::make_material("TrafficLight" + std::to_string(phase + 1) + lamp_name(lamp));
    show(*material, lamp, false);
    return material;
}

void TrafficLightCycle::update() {
    const auto t = static_cast<float>(engine().clock().time());
    for (int phase = 0; phase < 2; ++phase) {
        const Lamp on = lamp_showing(phase, t);
        for (int k = 0; k < 3; ++k)
            if (auto& material = lamps[static_cast<std::size_t>(phase)][static_cast<std::size_t>(k)])
                show(*material, static_cast<Lamp>(k), static_cast<Lamp>(k) == on);
    }
}

}  // namespace busline::world
