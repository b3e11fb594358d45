#pragma once
/// The ground follower: tracks the bus at its own height, turning with the bus's heading and
/// keeping its own tilt about the x and z axes.

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"

namespace busline {

class moveWithbus : public engine::Component {
public:
    moveWithbus();

    void start() override;
    void update() override;

    void AssignPlayer();

private:
    /// The bus it follows: the first active object tagged "Player", 1 s after start.
    engine::Ref<engine::GameObject> bus;
};

}  // namespace busline
