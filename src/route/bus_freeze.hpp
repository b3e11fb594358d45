#pragma once
/// Holding the player's bus at a stop: its rigid body made kinematic, so that neither physics
/// nor the vehicle controller moves it, and handed back to physics on release.

namespace engine {
class Engine;
}

namespace busline {

/// Freezes (or releases) the rigid body of the first active object tagged "Player".
void set_player_bus_frozen(engine::Engine& engine, bool frozen);

}  // namespace busline
