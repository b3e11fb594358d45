#pragma once
/// The minimap follower: keeps its own height over the bus, looks straight down and turns with the
/// bus's heading only. It moves after all per-frame updates, so it shows where the bus ended up.

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"

namespace busline {

class miniMap : public engine::Component {
public:
    miniMap();

    /// The bus it follows: the first active object tagged "Player", 1 s after start.
    engine::Ref<engine::GameObject> Player;

    void start() override;
    void late_update() override;

    void AssignPlayer();
};

}  // namespace busline
