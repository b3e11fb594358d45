#pragma once
/// The animation player of a model: named clips, one of them current, blended by weight during a
/// cross-fade. Clip time and fades follow the game clock, so a frozen game freezes its characters.
/// The renderer (later) draws the clips at these weights; the game only plays and fades them.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.hpp"

namespace busline {

/// A clip as imported with a model.
struct AnimationClip {
    std::string name;
    /// Seconds; a clip of length 0 or less never ends by itself.
    double length = 1.0;
    /// A looping clip starts over at its end; any other stops there.
    bool loop = false;
};

class AnimationPlayer : public engine::Component {
public:
    /// The clip imported with the model; played whenever the player is enabled, if it is set and
    /// `play_automatically` holds (which is how an enabled passenger starts its walk).
    std::string default_clip;
    bool play_automatically = true;

    /// Adds `clip`, replacing a clip of the same name.
    void add_clip(AnimationClip clip);
    bool has_clip(std::string_view name) const { return find(name) != nullptr; }

    /// Plays `name` from its start at full weight and stops every other clip. An unknown name
    /// writes a log line and changes nothing (false).
    bool play(std::string_view name);
    /// Fades `name` in to full weight over `seconds` of game time while every other playing clip
    /// fades out and stops at weight 0; each weight changes linearly from where it is. A clip
    /// already playing goes on from where it is in its time. `seconds` of 0 or less is `play`. An unknown name: as for `play`.
    bool cross_fade(std::string_view name, double seconds);
    /// Stops every clip.
    void stop();

    bool is_playing(std::string_view name) const;
    bool is_playing() const;
    /// The clip last played or faded to; empty before the first.
    const std::string& current_clip() const { return current_; }
    /// The blend weight of `name`, 0..1; 0 for a stopped or unknown clip.
    float weight(std::string_view name) const;
    /// Seconds into `name`; 0 for an unknown clip.
    double time(std::string_view name) const;

    void on_enable() override;
    void update() override;

private:
    struct State {
        AnimationClip clip;
        double time = 0.0;
        float weight = 0.0f;
        /// A running fade goes from `from` to `target` in `fade_seconds`; 0 when none runs.
        float from = 0.0f;
        float target = 0.0f;
        double fade_seconds = 0.0;
        double fade_elapsed = 0.0;
        bool playing = false;
    };
    State* find(std::string_view name);
    const State* find(std::string_view name) const;
    static void halt(State& state);
    static void fade(State& state, float target, double seconds);
    bool known(std::string_view name) const;

    std::vector<State> clips_;
    std::string current_;
};

}  // namespace busline
