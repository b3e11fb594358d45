#pragma once
/// Comparing positions and rotations in tests, with a message that says how far off they are.

#include <gtest/gtest.h>

#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace test_support {

/// Every coordinate within `tolerance`.
inline testing::AssertionResult near(glm::vec3 got, glm::vec3 want, float tolerance = 1e-3f) {
    if (glm::all(glm::lessThanEqual(glm::abs(got - want), glm::vec3(tolerance)))) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << got.x << ", " << got.y << ", " << got.z << ") is not (" << want.x
                                       << ", " << want.y << ", " << want.z << ")";
}

/// Points on the ground, each coordinate within `tolerance`.
inline testing::AssertionResult near(glm::vec2 got, glm::vec2 want, float tolerance = 1e-3f) {
    return near(glm::vec3(got, 0.0f), glm::vec3(want, 0.0f), tolerance);
}

/// The same rotation, whichever sign the quaternions carry: |dot| within `tolerance` of 1.
inline testing::AssertionResult near(const glm::quat& got, const glm::quat& want, float tolerance = 1e-5f) {
    if (std::abs(glm::dot(got, want)) > 1.0f - tolerance) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "rotations differ by " << glm::degrees(glm::angle(got * glm::inverse(want)))
                                       << " degrees";
}

/// Where a point stands on the ground: a bus settles on its suspension from the first physics
/// step, so placements are compared without the height.
inline glm::vec3 on_ground(glm::vec3 p) { return {p.x, 0.0f, p.z}; }

/// A turn of `degrees` about `axis`.
inline glm::quat about(float degrees, glm::vec3 axis) { return glm::angleAxis(glm::radians(degrees), axis); }

}  // namespace test_support
