#pragma once
/// The mission sentence on screen, written out over 5 s of real time when it starts.

#include "engine/core/component.hpp"

namespace busline {

class Des : public engine::Component {
public:
    /// Reveals the sentence on the Text of its own object, from what that text shows now.
    void start() override;
};

}  // namespace busline
