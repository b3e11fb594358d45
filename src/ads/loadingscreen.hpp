#pragma once
/// A loading screen: it hides itself 5 s of game clock after each showing.
/// Showing the object again starts the wait over. Hiding it alone does not stop the call, as
/// with every delayed call; the call then finds the object already hidden.

#include "engine/core/component.hpp"

namespace busline {

class Loadingscreen : public engine::Component {
public:
    Loadingscreen();

    void on_enable() override;

    /// Hides the component's own object.
    void of();
};

}  // namespace busline
