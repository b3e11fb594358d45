#pragma once
/// Why a level failed, for the failed panel to say: the bus notes each hazard it meets and when
/// that hazard fails the level (water, a failure zone and a pedestrian at once, a pedestrian at a
/// crossing 3 s later); the first failure wins, and with none noted the tank ran dry.

#include <string>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/widgets.hpp"

namespace busline::scenes {

class FailureCause : public engine::Component {
public:
    void on_trigger_enter(engine::Collider& other) override;
    /// The reason whose failure came first and is due by game time `now`, or empty.
    std::string reason(double now) const;

private:
    std::string reason_;
    double due_ = 0.0;
};

/// Writes the reason into the Text of its object each time the object is shown.
class FailureReasonText : public engine::Component {
public:
    void on_enable() override;
};

}  // namespace busline::scenes
