#pragma once
/// The garage part of the menu scene: the catalogue's four buses on their stands, the garage
/// camera with its follow camera, the garage panel's controls, and the StoreManager.

#include "engine/core/engine.hpp"

namespace busline::scenes {

struct GarageWiring {
    /// The object that holds MenuManager; the StoreManager goes on it too.
    engine::GameObject* manager_object = nullptr;
    /// The garage's user-interface panel (MenuManager::StorePanel), to put the controls on.
    engine::GameObject* store_panel = nullptr;
};

/// What the menu controller needs back from the garage.
struct Garage {
    /// The garage camera (MenuManager::StoreCam), hidden until the garage view opens.
    engine::GameObject* store_cam = nullptr;
    /// The garage elements group (MenuManager::StoreElements).
    engine::GameObject* store_elements = nullptr;
};

Garage build_garage(engine::Engine& engine, const GarageWiring& wiring);

}  // namespace busline::scenes
