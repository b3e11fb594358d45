#pragma once
/// The drop-off stand: the bus is held while its passengers leave, behind a fade view, and the
/// level completes.

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"

namespace busline {

class EndStand : public engine::Component {
public:
    EndStand();

    /// The alighting passengers: one child group per level, child k−1 for level k.
    engine::Ref<engine::GameObject> pasngerdrop;
    /// The full-screen fade view; still shown when the level completes.
    engine::Ref<engine::GameObject> fadecamera;

    void on_trigger_enter(engine::Collider& other) override;

    void droppasanger();
    void statrtplayer();
    void blackcam();
    void CompleteLevell();
};

}  // namespace busline
