#pragma once
/// Puts pop-ups away: each time its object is shown, it hides them.

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"

namespace busline {

class Popupsown : public engine::Component {
public:
    /// Hidden, in this order, each time the object is shown.
    std::vector<engine::Ref<engine::GameObject>> popups;

    void on_enable() override;
};

}  // namespace busline
