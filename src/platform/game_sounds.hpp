#pragma once
/// Every sound the game makes, synthesized in code once, at the first call: the bus's diesel
/// (three loops played together and cross-faded: idle, under load, off load), its starter, horn,
/// air brakes, doors, indicators, tyres and knocks; traffic; the town around it; and the
/// interface's clicks, coins and stings. Each clip bears the name the scenario runner meters it
/// by.

#include "engine/audio/audio_clip.hpp"

namespace engine {
class Engine;
}

namespace busline {

struct GameSounds {
    engine::ClipRef EngineIdle, EngineLoad, EngineOffLoad, Starter;
    engine::ClipRef Horn, AirBrake, Doors, Indicator, Tyres, Thud, Knock;
    engine::ClipRef CarPass, Birds, Crickets, Wind;
    engine::ClipRef Click, Coin, LevelComplete, LevelFailed;

    /// Idle runs at this engine speed; the three loops' pitch is the engine speed over it.
    static constexpr float idle_rpm = 700.0f;

    static const GameSounds& get();
};

/// Plays `clip` once from the interface, the same wherever the camera is.
void play_once(engine::Engine& engine, const engine::ClipRef& clip, float volume);

/// Gives every button that makes a sound a click.
void install_click_sound();

}  // namespace busline
