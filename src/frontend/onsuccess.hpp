#pragma once
/// A coin read-out: shows the stored balance each time it is shown.

#include "engine/core/component.hpp"
#include "engine/ui/widgets.hpp"

namespace busline {

class Onsuccess : public engine::Component {
public:
    engine::Ref<engine::Text> T;

    /// T shows "TotalCash" as a whole number.
    void on_enable() override;
};

}  // namespace busline
