#pragma once
/// A loading overlay without icons: each time it is shown it hides its pop-ups, and it hides
/// itself 7 s later, in real time, so a frozen game clock cannot leave it on screen.

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"

namespace busline {

class Newearlyloading : public engine::Component {
public:
    Newearlyloading();

    /// Hidden, in this order, each time the overlay is shown.
    std::vector<engine::Ref<engine::GameObject>> popups;

    void on_enable() override;

private:
    /// 7 s, then the overlay hides itself.
    engine::Sequence off();
};

}  // namespace busline
