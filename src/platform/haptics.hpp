#pragma once
/// Short vibrations of the device, where it has them and lets the game use them (a phone's
/// browser); elsewhere nothing happens. The game buzzes on a crash, on a speed-camera fine and
/// when the bus knocks into something.

namespace busline {

enum class Buzz {
    /// The bus into water, a pedestrian or a failure zone: the level is lost.
    crash,
    /// A speed camera took 500 coins.
    fine,
    /// The bus hit a car, a barrier, a wall or a tree.
    knock,
};

/// Vibrates the device for the kind of event; a knock the longer the harder it was
/// (`strength` 0..1; the other kinds take no strength).
void buzz(Buzz kind, float strength = 1.0f);

/// How many buzzes of `kind` were asked for since the program started: what tests see.
int buzzes(Buzz kind);

}  // namespace busline
