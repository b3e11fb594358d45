#pragma once
/// A start-up step: 3 s of game time after it starts, the scene at build index 1 loads.

#include "engine/core/component.hpp"

namespace busline {

class AAA : public engine::Component {
public:
    AAA();

    /// Schedules "Up" after 3 s.
    void start() override;

private:
    /// Loads the scene at build index 1.
    void Up();
};

}  // namespace busline
