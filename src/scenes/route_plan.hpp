#pragma once
/// A level's route for the autopilot: the lane centre to follow, point by point from where the bus
/// starts, and the speed to keep on each stretch. It sits on the child "Route" of each level group.

#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.hpp"

namespace busline {

struct RoutePlan : engine::Component {
    /// World points on the ground, in driving order.
    std::vector<glm::vec3> points;
    /// speed_kmh[i] holds from points[i] to points[i + 1].
    std::vector<float> speed_kmh;

    /// Metres from the first point to the last.
    float length() const {
        float total = 0.0f;
        for (std::size_t i = 1; i < points.size(); ++i) total += glm::distance(points[i - 1], points[i]);
        return total;
    }
};

}  // namespace busline
