#pragma once
/// A scroll bar: where a scrolled list stands, from 0 (its start) to 1 (its end). The engine's
/// widgets have no scroll bar yet; until they have, the level list uses this one.

#include <algorithm>
#include <cmath>

#include "engine/core/component.hpp"

namespace busline {

class ScrollBar : public engine::Component {
public:
    float value() const { return value_; }
    /// Held within 0..1; not a number reads as 0.
    void set_value(float value) { value_ = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f); }

private:
    float value_ = 0.0f;
};

}  // namespace busline
