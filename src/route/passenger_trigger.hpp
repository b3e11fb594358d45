#pragma once
/// The road-rule zone handler on the player's bus. It publishes itself so that the gameplay
/// controller can close its warning panel; its zone reactions live with the route.

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"

namespace busline {

class PassengerTrigger : public engine::Component {
public:
    static inline engine::Ref<PassengerTrigger> instance;
    /// True while the bus stands in a refuel point.
    static inline bool RefuelBool = false;

    /// The road-rule warning panel.
    engine::Ref<engine::GameObject> warmingPanel;

    void awake() override { instance = this; }
};

}  // namespace busline
