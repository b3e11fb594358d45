#pragma once
/// The piece of town behind the main menu's buttons: a few generated streets with their buildings,
/// people and parked cars, and the player's bus at the kerb, under a sun of their own, far from
/// the garage and shown only while the menu camera is, which glides slowly along the street.

#include "engine/core/engine.hpp"

namespace busline::scenes {

/// Builds "MenuTown" and puts `camera` on its rail ("MenuCameraRail" on the camera).
void build_menu_backdrop(engine::Engine& engine, engine::GameObject& camera);

}  // namespace busline::scenes
