#pragma once
/// A loading overlay with advert icons: each time it is shown it hides its pop-ups, shows its
/// advert icons 2.5 s later and hides itself after 7 s. It waits in real time, so it clears
/// itself even while the game clock is frozen. It requests no advert.

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"

namespace busline {

class Earlyload : public engine::Component {
public:
    Earlyload();

    /// Hidden, in this order, each time the overlay is shown.
    std::vector<engine::Ref<engine::GameObject>> popups;
    /// The advert icons, shown in this order 2.5 s after the overlay is shown.
    std::vector<engine::Ref<engine::GameObject>> adicons;

    void on_enable() override;

private:
    /// 1 s, then `off2`.
    engine::Sequence loadads();
    /// 1.5 s more, then the icons.
    engine::Sequence off2();
    /// 7 s, then the overlay hides itself.
    engine::Sequence off();
};

}  // namespace busline
