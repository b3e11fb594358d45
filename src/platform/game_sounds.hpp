#pragma once
/// Every clip the game plays, synthesized in code once, at the first call, at 44.1 kHz: the
/// bus's starter, horn, air brakes, doors, indicators, tyres, thuds, knocks and reversing alarm;
/// traffic; the town around it (several birds and crickets, and wind, which the town schedules
/// as it plays); the road-rule zones' barrier, camera and pump; and the interface's clicks, coins
/// and stings. Each clip bears the name the scenario runner meters it by. The diesel itself is no
/// clip: it is made live (diesel_voice.hpp).
///
/// Adding a sound: write one function that returns its clip below the others in
/// game_sounds.cpp, add its member here and set it in `make`.

#include <array>

#include "engine/audio/audio_clip.hpp"

namespace engine {
class Engine;
class AudioSource;
}  // namespace engine

namespace busline {

struct GameSounds {
    engine::ClipRef Starter, Horn, AirBrake, DoorsOpen, DoorsClose, Indicator, Tyres, Thud, Knock, ReverseBeep;
    engine::ClipRef CarPass, Wind;
    std::array<engine::ClipRef, 3> Birds;
    std::array<engine::ClipRef, 2> Crickets;
    engine::ClipRef Click, Coin, LevelComplete, LevelFailed;
    /// The road-rule zones: a toll barrier lifting, a speed camera's fine, a refuel beginning.
    engine::ClipRef TollBarrier, SpeedCamera, Refuel;

    static const GameSounds& get();
};

/// Sets the engine's mix for the game: a master gain that brings a drive to phone loudness,
/// the limiter catching what passes the ceiling. Each scene's builder calls it.
void set_game_mix(engine::Engine& engine);

/// Plays `clip` once from the interface, the same wherever the camera is, a little higher or
/// lower and louder or softer each time.
void play_once(engine::Engine& engine, const engine::ClipRef& clip, float volume);
/// Plays the single sound on `source` at about `volume`, varied by a few per cent in pitch and
/// level, so no two are the same.
void play_varied(engine::AudioSource& source, float volume);

/// The interface's click sits this far down: a few LU under the cruising engine.
inline constexpr float click_volume = 0.08f;

/// The road-rule zones' sounds, set against the cruising engine: the fine over it, the barrier
/// and the pump about as loud as it.
inline constexpr float fine_volume = 0.2f;
inline constexpr float barrier_volume = 0.35f;
inline constexpr float pump_volume = 0.2f;

/// Gives every button that makes a sound a click.
void install_click_sound();

}  // namespace busline
