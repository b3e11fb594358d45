/*
 * Keeps a list of clips, each with its own time, weight and fade, and advances the playing ones by
 * game time every frame. Starting a clip outright halts all the others, whereas a cross-fade only
 * sets targets and leaves update to move the weights. Clips that end or have faded out are halted,
 * which clears weight and fade but keeps their time.
 */
#include "src/platform/animation_player.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"

namespace busline {

void AnimationPlayer::add_clip(AnimationClip clip) {
    if (State* state = find(clip.name)) {
        // Only the clip data is exchanged; time, weight and any running fade stay, so a playing
        // clip carries on with the new data.
        state->clip = std::move(clip);
        return;
    }
    clips_.push_back(State{std::move(clip)});
}

AnimationPlayer::State* AnimationPlayer::find(std::string_view name) {
    for (auto& state : clips_)
        if (state.clip.name == name) return &state;
    return nullptr;
}

const AnimationPlayer::State* AnimationPlayer::find(std::string_view name) const {
    for (auto& state : clips_)
        if (state.clip.name == name) return &state;
    return nullptr;
}

bool AnimationPlayer::known(std::string_view name) const {
    if (has_clip(name)) return true;
    engine::log_line("Animation clip '" + std::string(name) + "' not found on " + game_object().name());
    return false;
}

void AnimationPlayer::halt(State& state) {
    state.playing = false;
    state.weight = state.target = 0.0f;
    state.fade_seconds = 0.0;
}

void AnimationPlayer::fade(State& state, float target, double seconds) {
    // A clip that has not faded in yet has nothing to fade out.
    if (target == 0.0f && state.weight == 0.0f) return halt(state);
    // Starting from the present weight avoids a jump when a fade is interrupted: a clip at 0.4
    // sent to 0 goes from 0.4 over the full time.
    state.from = state.weight;
    state.target = target;
    state.fade_seconds = state.weight == target ? 0.0 : seconds;
    state.fade_elapsed = 0.0;
}

bool AnimationPlayer::play(std::string_view name) {
    if (!known(name)) return false;
    for (auto& state : clips_) halt(state);
    State& state = *find(name);
    state.time = 0.0;
    state.weight = state.target = 1.0f;
    state.playing = true;
    current_ = name;
    return true;
}

bool AnimationPlayer::cross_fade(std::string_view name, double seconds) {
    if (seconds <= 0.0) return play(name);
    if (!known(name)) return false;
    // The named clip may be among these. Its weight is untouched here, so the later fade turns it
    // back towards 1; at weight 0 it is halted and then started afresh below.
    for (auto& state : clips_)
        if (state.playing) fade(state, 0.0f, seconds);
    State& state = *find(name);
    if (!state.playing) {
        state.time = 0.0;
        state.weight = 0.0f;
        state.playing = true;
    }
    fade(state, 1.0f, seconds);
    current_ = name;
    return true;
}

void AnimationPlayer::stop() {
    for (auto& state : clips_) halt(state);
}

bool AnimationPlayer::is_playing(std::string_view name) const {
    const State* state = find(name);
    return state && state->playing;
}

bool AnimationPlayer::is_playing() const {
    return std::any_of(clips_.begin(), clips_.end(), [](const State& s) { return s.playing; });
}

float AnimationPlayer::weight(std::string_view name) const {
    const State* state = find(name);
    return state && state->playing ? state->weight : 0.0f;
}

double AnimationPlayer::time(std::string_view name) const {
    const State* state = find(name);
    return state ? state->time : 0.0;
}

void AnimationPlayer::on_enable() {
    if (play_automatically && !default_clip.empty()) play(default_clip);
}

void AnimationPlayer::update() {
    const double dt = engine().clock().delta_time();
    for (auto& state : clips_) {
        if (!state.playing) continue;
        if (state.fade_seconds > 0.0) {
            state.fade_elapsed += dt;
            // Frame times do not add up to the fade time exactly; landing on its end ends it.
            if (state.fade_elapsed >= state.fade_seconds - engine::Clock::tolerance) {
                state.weight = state.target;
                state.fade_seconds = 0.0;
            } else {
                const auto share = static_cast<float>(state.fade_elapsed / state.fade_seconds);
                // Fading from 1 to 0 over 0.5 s, 0.2 s in, gives a share of 0.4 and a weight of
                // 0.6.
                state.weight = state.from + (state.target - state.from) * share;
            }
            // Only a finished fade-out stops its clip; one that reached full weight plays on.
            if (state.fade_seconds == 0.0 && state.target == 0.0f) {
                halt(state);
                continue;
            }
        }
        state.time += dt;
        const double length = state.clip.length;
        // Lengths of 0 or less leave here, so fmod below never divides by zero.
        if (length <= 0.0 || state.time < length) continue;
        if (state.clip.loop) {
            // The overshoot is kept: a 1 s clip at 1.05 s goes on from 0.05 s.
            state.time = std::fmod(state.time, length);
        } else {
            // Since halt leaves time alone, time() reports the full length after the clip has
            // ended.
            state.time = length;
            halt(state);
        }
    }
}

}  // namespace busline
