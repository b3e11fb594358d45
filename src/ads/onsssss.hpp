#pragma once
/// Swaps what an overlay shows after a while: 5 s of game clock after each showing it shows `m`
/// and hides `m2` and `mm`. Showing the object again starts the 5 s over; hiding it alone does
/// not stop the call, as with every delayed call.

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"

namespace busline {

class onsssss : public engine::Component {
public:
    onsssss();

    /// Shown 5 s after enable.
    engine::Ref<engine::GameObject> m;
    /// Both hidden 5 s after enable.
    engine::Ref<engine::GameObject> mm;
    engine::Ref<engine::GameObject> m2;

    void on_enable() override;

    /// The swap: `m` shown, then `m2` and `mm` hidden.
    void a();
};

}  // namespace busline
