#pragma once
/// How a waiting passenger reads as the bus's passenger: a mark over its head while it waits and
/// walks, and once its walker has brought it to the door, gone in: its figure is hidden where it
/// stands, as the count of those aboard goes up. The walker, its place and its group's hiding
/// stay as the station has them.

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"

namespace busline {

class Boarding : public engine::Component {
public:
    /// What draws the passenger: its body, legs and arms, and the mark over its head.
    std::vector<engine::Ref<engine::GameObject>> figure;

    void update() override;

    /// Whether it has gone in at the door.
    bool gone_in() const { return gone_in_; }

private:
    bool gone_in_ = false;
};

}  // namespace busline
