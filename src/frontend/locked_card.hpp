#pragma once
/// What a tap on a locked level card says: how to open it ("Finish level 3 to open it"), for a
/// few seconds on the notice level selection shows it on.

#include "engine/core/component.hpp"
#include "engine/ui/widgets.hpp"

namespace busline {

class LockedCardNotice : public engine::Component {
public:
    /// How long the notice stays, in real seconds.
    static constexpr double notice_seconds = 2.5;

    /// Says how level `level` opens, on this object's text, and shows it.
    void say(int level);
    void update() override;

private:
    double hide_at_ = -1.0;
};

}  // namespace busline
