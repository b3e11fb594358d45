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
constexpr float full_volume[] = {0.12f, 0.1f, 0.14f};
/// Seconds a layer takes to come in or go, so dusk and dawn are heard as a change, not a cut.
constexpr float fade_seconds = 3.0f;
/// The bed of birdsong is far off: this much of the layer.
constexpr float bird_bed_share = 0.35f;
constexpr int calling_birds = 3;
constexpr int singing_crickets = 3;
/// Single birds call from this far round the listener, heard at full volume but from a side.
constexpr float bird_distance = 25.0f;

}  // namespace

engine::AudioSource& TownAmbience::add_voice(Layer layer, const char* name, bool loop) {
    auto& source = game_object().add_child(name).add_component<engine::AudioSource>();
    source.loop = loop;
    source.volume = 0.0f;
    voices_.push_back({layer, &source});
    return source;
}

void TownAmbience::start() {
    const GameSounds& bank = GameSounds::get();
    // The bed: the first bird's call slowed and looped far away, under the others.
    engine::AudioSource& bed = add_voice(birds, "Birds", true);
    bed.clip = bank.Birds[0];
    bed.pitch = 0.8f;
    voices_.back().level = voices_.back().target = bird_bed_share;
    voices_.back().wait = 1e9f;
    for (int i = 0; i < calling_birds; ++i) {
        engine::AudioSource& bird = add_voice(birds, "Birds", false);
        bird.spatial = true;
        bird.min_distance = bird_distance;
        voices_.back().wait = random(0.2f, 2.0f);
    }
    for (int i = 0; i < singing_crickets; ++i) {
        engine::AudioSource& cricket = add_voice(crickets, "Crickets", true);
        cricket.clip = bank.Crickets[std::size_t(i) % bank.Crickets.size()];
        cricket.pitch = random(0.94f, 1.06f);
        voices_.back().wait = random(0.5f, 3.0f);
    }
    add_voice(wind, "Wind", true).clip = bank.Wind;
}

void TownAmbience::run_voice(Voice& voice, float dt) {
    engine::AudioSource& source = *voice.source;
    const bool heard = share_[voice.layer] > 0.0f;
    voice.wait -= dt;
    if (voice.wait <= 0.0f) {
        switch (voice.layer) {
        case birds: {
            // A bird calls from somewhere round the listener, each call a little different.
            const GameSounds& bank = GameSounds::get();
            const std::size_t kinds = bank.Birds.size();
            source.clip = bank.Birds[std::min(kinds - 1, std::size_t(random(0.0f, float(kinds))))];
            const glm::vec3 ear = engine().audio().listener_position();
            const float angle = random(0.0f, 6.2832f);
            source.transform().set_position(ear + bird_distance * glm::vec3(std::cos(angle), 0.3f, std::sin(angle)));
            voice.level = random(0.5f, 1.0f);
            if (heard) play_varied(source, 0.0f);
            voice.wait = random(0.4f, 3.0f);
            break;
        }
        case crickets:
            // Sings a while, then pauses a while (never quite silent: others farther off).
            voice.target = voice.target > 0.5f ? random(0.05f, 0.25f) : random(0.7f, 1.0f);
            voice.wait = random(1.0f, 5.0f);
            break;
        case wind:
            // The next gust, or the lull after it.
            voice.target = random(0.35f, 1.0f);
            voice.wait = random(0.8f, 4.0f);
            break;
        case layer_count: break;
        }
    }
    voice.level += (voice.target - voice.level) * std::min(1.0f, dt * (voice.layer == wind ? 0.8f : 2.0f));
    source.volume = full_volume[voice.layer] * share_[voice.layer] * voice.level;
    if (voice.layer == wind) source.pitch = 0.9f + 0.2f * voice.level;
    if (!source.loop) return;
    if (heard && !source.is_playing()) source.play();
    if (!heard && source.is_playing()) source.stop();
}

void TownAmbience::update() {
    const float t = day ? day->currentTime : 0.5f;
    const bool daytime = t >= 0.25f && t < 0.75f;
    const bool snow = environment && environment->EnvirementName == zo_EName::Snow;
    const bool wanted[layer_count] = {daytime && !snow, !daytime, snow};
    const float dt = float(engine().clock().unscaled_delta_time());
    const float step = dt / fade_seconds;
    for (int i = 0; i < layer_count; ++i) share_[i] = std::clamp(share_[i] + (wanted[i] ? step : -step), 0.0f, 1.0f);
    for (Voice& voice : voices_) run_voice(voice, dt);
}

}  // namespace busline
