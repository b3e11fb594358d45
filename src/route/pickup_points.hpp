#pragma once
/// A pickup station: when the bus drives in, it is held while the waiting passengers walk to
/// it and board, behind a fade view, and is then released (in level 1 the station ends the level).

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"

namespace busline {

class pickupPoints : public engine::Component {
public:
    pickupPoints();

    /// The waiting passengers: one child group per level, child k−1 for level k.
    engine::Ref<engine::GameObject> StandPasengers;
    /// The full-screen fade view shown while passengers change.
    engine::Ref<engine::GameObject> fadecamera;
    /// The route marker leading to this station, and the one leading on from it.
    engine::Ref<engine::GameObject> currentpoint;
    engine::Ref<engine::GameObject> nextpoint;

    void start() override;
    void on_trigger_enter(engine::Collider& other) override;

    void EnablePassengers();
    void showfadecam();
    void offfadecam();
    void disablepasenger();
    void startplayer();
    void CompleteLevell();
};

}  // namespace busline
