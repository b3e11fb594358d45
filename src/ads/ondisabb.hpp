#pragma once
/// Brings one object back: each time its own object is shown, it shows `P`.

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"

namespace busline {

class Ondisabb : public engine::Component {
public:
    /// Shown each time the object is shown.
    engine::Ref<engine::GameObject> P;

    void on_enable() override;
};

}  // namespace busline
