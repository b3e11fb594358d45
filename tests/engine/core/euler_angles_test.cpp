// The angle form of rotations the followers read and write: z, then x, then y; read back in [0, 360).

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/euler_angles.hpp"

namespace engine {
namespace {

// Distance the short way round the circle, from 0 to 180: 352 and -8 are 360 apart, so the
// remainder is 0 and they count as the same angle.
float same_angle(float a, float b) { return std::abs(std::remainder(a - b, 360.0f)); }

TEST(EulerAngles, TurnsAppliedZThenXThenY) {
    const glm::quat q = euler_rotation({30, 50, 20});
    // A quaternion product turns a vector by its rightmost factor first, so the z turn stands last
    // in the line.
    const glm::quat by_hand = glm::angleAxis(glm::radians(50.0f), glm::vec3(0, 1, 0)) *
                              glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0)) *
                              glm::angleAxis(glm::radians(20.0f), glm::vec3(0, 0, 1));
    // q and -q are the same rotation, so the dot product may come out near 1 or near -1.
    EXPECT_GT(std::abs(glm::dot(q, by_hand)), 1.0f - 1e-6f);
    // Pitch 90 looks straight down; heading 90 faces +X.
    const glm::vec3 down = euler_rotation({90, 0, 0}) * glm::vec3(0, 0, 1);
    EXPECT_NEAR(down.y, -1.0f, 1e-6f);
    const glm::vec3 right = euler_rotation({0, 90, 0}) * glm::vec3(0, 0, 1);
    EXPECT_NEAR(right.x, 1.0f, 1e-6f);
}

TEST(EulerAngles, ReadBackAsTheyWereGivenWithin0To360) {
    for (glm::vec3 given :
         {glm::vec3(10, 35, 5), glm::vec3(-8, 200, 3), glm::vec3(45, -90, -170), glm::vec3(0, 359.5f, 0)}) {
        // Negative angles come back a full turn higher, -8 as 352, which is why the comparison
        // goes through same_angle.
        const glm::vec3 read = euler_angles(euler_rotation(given));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(read[i], 0.0f);
            EXPECT_LT(read[i], 360.0f);
            EXPECT_LT(same_angle(read[i], given[i]), 1e-3f) << given[i] << " read as " << read[i];
        }
    }
}

// With pitch at 90 the y and z turns share one axis, so the rotation fixes only their combination.
// The reading must put all of it, 120, into the heading.
TEST(EulerAngles, StraightDownKeepsTheHeadingAndReadsNoRoll) {
    const glm::vec3 read = euler_angles(euler_rotation({90, 120, 0}));
    EXPECT_LT(same_angle(read.x, 90), 1e-2f);
    EXPECT_LT(same_angle(read.y, 120), 1e-2f);
    EXPECT_LT(same_angle(read.z, 0), 1e-2f);
}

}  // namespace
}  // namespace engine
