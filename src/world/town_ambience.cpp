#include "src/world/town_ambience.hpp"

#include <algorithm>

#include "engine/audio/audio_source.hpp"
#include "engine/core/engine.hpp"
#include "src/platform/game_sounds.hpp"
#include "src/world/day_and_night_control.hpp"
#include "src/world/zo_envirement_manager.hpp"

namespace busline {

namespace {

/// Each layer's volume when fully in; the town stays under the bus.
constexpr float full_volume[] = {0.12f, 0.1f, 0.12f};
/// Seconds a layer takes to come in or go, so dusk and dawn are heard as a change, not a cut.
constexpr float fade_seconds = 3.0f;

}  // namespace

void TownAmbience::start() {
    const GameSounds& bank = GameSounds::get();
    const engine::ClipRef* clips[layer_count] = {&bank.Birds, &bank.Crickets, &bank.Wind};
    for (int i = 0; i < layer_count; ++i) {
        auto& source = game_object().add_child((*clips[i])->name()).add_component<engine::AudioSource>();
        source.clip = *clips[i];
        source.loop = true;
        source.volume = 0.0f;
        layers_[i] = &source;
    }
}

void TownAmbience::update() {
    const float t = day ? day->currentTime : 0.5f;
    const bool daytime = t >= 0.25f && t < 0.75f;
    const bool snow = environment && environment->EnvirementName == zo_EName::Snow;
    const bool wanted[layer_count] = {daytime && !snow, !daytime, snow};
    const float step = float(engine().clock().unscaled_delta_time()) / fade_seconds;
    for (int i = 0; i < layer_count; ++i) {
        share_[i] = std::clamp(share_[i] + (wanted[i] ? step : -step), 0.0f, 1.0f);
        engine::AudioSource& source = *layers_[i];
        source.volume = full_volume[i] * share_[i];
        if (share_[i] > 0.0f && !source.is_playing()) source.play();
        if (share_[i] <= 0.0f && source.is_playing()) source.stop();
    }
}

}  // namespace busline
