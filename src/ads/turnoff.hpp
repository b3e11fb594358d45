#pragma once
/// Something shown for a moment: it hides itself 3 s of game clock after each showing.
/// Showing the object again starts the wait over. Hiding it alone does not stop the call, as
/// with every delayed call; the call then finds the object already hidden.

#include "engine/core/component.hpp"

namespace busline {

class Turnoff : public engine::Component {
public:
    Turnoff();

    void on_enable() override;

    /// Hides the component's own object.
    void off();
};

}  // namespace busline
