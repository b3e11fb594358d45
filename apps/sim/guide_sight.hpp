#pragma once
/// What the player sees of the route guide: whether the sign of the next turn stands in the chase
/// view with nothing solid before it, and, over a drive, the turns whose sign was not seen while
/// the bus came up to them.

#include <map>
#include <string>
#include <utility>

#include "engine/core/engine.hpp"

namespace busline::sim {

/// The next turn on the shown route marker's stretch, as the chase camera sees it.
struct GuideSight {
    /// There is a next turn on this stretch.
    bool turn = false;
    /// Metres along the route from the bus to the turn.
    float ahead = 0.0f;
    /// Its sign is in the chase view and nothing solid lies between the camera and it.
    bool seen = false;
    /// Why it is not seen, for a miss.
    std::string why;
};

/// As the chase camera sees it on a screen of `aspect`.
GuideSight next_turn_sight(engine::Engine& engine, float aspect);

/// Turns are announced when their sign is seen at least once while they lie this far ahead.
inline constexpr float announce_from = 80.0f, announce_to = 10.0f;

/// Watches each turn as the bus comes up to it.
class TurnAnnouncements {
public:
    void frame(engine::Engine& engine, float aspect);
    /// Turns the bus came within 80 m of whose sign it never saw.
    int unannounced() const;

private:
    /// By the guide's stretch and the turn's place on it: came in reach, seen.
    std::map<std::pair<const void*, std::size_t>, std::pair<bool, bool>> turns_;
};

}  // namespace busline::sim
