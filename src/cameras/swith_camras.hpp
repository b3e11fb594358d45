#pragma once
/// In the gameplay scene: finds the bus 0.3 s after start and forwards the camera-switch button to
/// the bus's Camera_Manager. A press before the bus is found does nothing.

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"

namespace busline {

class GameManagerU;

class SwithCamras : public engine::Component {
public:
    SwithCamras();

    /// The bus: the first active object tagged "Player", 0.3 s after start.
    engine::Ref<engine::GameObject> current_car;
    /// Kept as the scene data has it; not used.
    engine::Ref<GameManagerU> gamemanger;
    /// Not used.
    int respCount = 0;
    /// Raised at start and by truebool; read by nothing.
    bool respunbool = false;

    void start() override;

    /// The camera-switch button: the next camera of the bus.
    void switch_Camera();
    void FindPlayer();
    void truebool();
    /// Hands the bus back to physics (not kinematic).
    void AgainTrue();
};

}  // namespace busline
