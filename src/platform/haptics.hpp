#pragma once
/// Short vibrations of the device, where it has them and lets the game use them (a phone's
/// browser); elsewhere nothing happens. The game buzzes on a crash and on a speed-camera fine.

namespace busline {

enum class Buzz {
    /// The bus into water, a pedestrian or a failure zone: the level is lost.
    crash,
    /// A speed camera took 500 coins.
    fine,
};

/// Vibrates the device for the kind of event.
void buzz(Buzz kind);

/// How many buzzes of `kind` were asked for since the program started: what tests see.
int buzzes(Buzz kind);

}  // namespace busline
