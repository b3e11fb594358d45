#pragma once
/// Why a level failed, for the failed panel to say: the bus notes each hazard it meets and when
/// that hazard fails the level (water, a failure zone and a pedestrian at once, a pedestrian at a
/// crossing 3 s later); the first failure wins, and with none noted and the tank empty, the
/// fuel ran out.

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
    /// When the noted failure comes, in game time.
    double due() const { return due_; }

private:
    std::string reason_;
    double due_ = 0.0;
};

/// Writes the reason into the Text of its object when the object is shown, and once more at the
/// end of that frame (a contact that fails the level may be noted after the panel is up); what
/// the bus meets after that is too late to be why the level failed.
class FailureReasonText : public engine::Component {
public:
    void on_enable() override;
    void late_update() override;

private:
    void refresh();
    bool settled_ = false;
};

}  // namespace busline::scenes
