// Tilt steering: the dead zone, the scale to full lock and the sensitivity, the screen angle
// choosing the axis, the stored sensitivity, and the dashboard taking it at its scene start.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/engine.hpp"
#include "src/platform/dashboard.hpp"
#include "src/platform/tilt_steering.hpp"

namespace busline {
namespace {

// The defaults: 3° of dead zone, full lock at 25°, so 22° from the edge to full lock.
constexpr int landscape = 90;

// Expected values follow (|tilt| - 3) / (25 / sensitivity - 3), held to 1 and given the sign of
// the tilt. Sensitivity moves the angle of full lock and leaves the dead zone alone: at 2.0 full
// lock is 12.5°, so 7.75° gives 4.75 / 9.5 = 0.5.
TEST(TiltSteering, TheCurveOverTiltAndSensitivity) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        double degrees, sensitivity;
        float expected;
    } cases[] = {
        {"level", 0.0, 1.0, 0.0f},
        {"small right", 2.0, 1.0, 0.0f},
        {"small left", -2.0, 1.0, 0.0f},
        {"at the edge", 3.0, 1.0, 0.0f},
        {"at the edge, left", -3.0, 1.0, 0.0f},
        {"halfway", 14.0, 1.0, 0.5f},
        {"halfway, left", -14.0, 1.0, -0.5f},
        {"full lock", 25.0, 1.0, 1.0f},
        {"full lock, left", -25.0, 1.0, -1.0f},
        {"beyond full lock", 60.0, 1.0, 1.0f},
        {"upside down", -170.0, 1.0, -1.0f},
        {"sensitivity 200: full lock at half the angle", 12.5, 2.0, 1.0f},
        {"sensitivity 200: halfway", 7.75, 2.0, 0.5f},
        {"sensitivity 200 keeps the dead zone", 2.5, 2.0, 0.0f},
        {"sensitivity 50: full lock at twice the angle", 50.0, 0.5, 1.0f},
        {"sensitivity 50: 25° is under half", 25.0, 0.5, 22.0f / 47.0f},
        {"no reading", nan, 1.0, 0.0f},
    };
    for (const Case& c : cases) {
        TiltSettings settings;
        settings.sensitivity = c.sensitivity;
        // At screen angle 90 the first argument is the steering axis, so the second can stay zero.
        // The row without a reading must give a real zero, since a NaN result compares equal to
        // nothing.
        EXPECT_FLOAT_EQ(tilt_from_orientation(c.degrees, 0.0, landscape, settings), c.expected) << c.what;
    }
}

TEST(TiltSteering, ValueRisesFromZeroAtTheDeadZoneEdge) {
    const TiltSettings settings;
    for (const double side : {1.0, -1.0}) {
        EXPECT_EQ(tilt_from_orientation(side * 3.0, 0.0, landscape, settings), 0.0f);
        const float past = tilt_from_orientation(side * 3.001, 0.0, landscape, settings);
        // 0.001° past the edge is about 0.000045 of full lock. A curve that jumped at the edge
        // instead of rising from zero would miss this by far more than the tolerance.
        EXPECT_NEAR(past, side * 0.001 / 22.0, 1e-7);
        // Multiplying by the side turns the left case positive, so one check covers the sign of
        // both.
        EXPECT_GT(past * side, 0.0f);
    }
}

TEST(TiltSteering, TheScreenAngleChoosesTheAxisAndItsSign) {
    const TiltSettings settings;
    const double beta = 14.0, gamma = -25.0;  // half right on beta, full left on gamma
    struct Case {
        int angle;
        // 90 reads beta, 270 beta negated, 0 gamma and 180 gamma negated. Angles outside one turn
        // wrap round: -90 acts as 270 and 450 as 90.
        float expected;
    } cases[] = {{90, 0.5f}, {270, -0.5f}, {0, -1.0f}, {180, 1.0f}, {-90, -0.5f}, {450, 0.5f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(tilt_from_orientation(beta, gamma, c.angle, settings), c.expected) << c.angle;
}

// Full lock lies at 1 / sensitivity here: 0.55 with a dead zone of 0.1 gives 0.45 / 0.9 = 0.5,
// while at sensitivity 2.0 it is already past full lock at 0.5 and is held to 1.
TEST(TiltSteering, ANormalisedInputHasTheSameCurve) {
    struct Case {
        double axis, dead_zone, sensitivity;
        float expected;
    } cases[] = {{0.05, 0.1, 1.0, 0.0f}, {-0.1, 0.1, 1.0, 0.0f}, {0.55, 0.1, 1.0, 0.5f},
                 {-1.0, 0.1, 1.0, -1.0f}, {1.5, 0.1, 1.0, 1.0f}, {0.55, 0.1, 2.0, 1.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(tilt_from_axis(c.axis, c.dead_zone, c.sensitivity), c.expected) << c.axis;
}

class StoredSensitivity : public ::testing::Test {
protected:
    // The player's settings are shared by the whole program and outlive the engine of one test, so
    // they go back to their defaults for the tests that follow.
    void TearDown() override { TiltSettings::player() = {}; }
    engine::Engine engine;
};

TEST_F(StoredSensitivity, AbsentIsOneHundredAndADamagedValueIsHeldInRange) {
    auto& store = engine.store();
    // This has to be read before the loop below writes the key.
    EXPECT_EQ(stored_tilt_sensitivity(store), 100);
    struct Case {
        int stored, expected;
    } cases[] = {{150, 150}, {50, 50}, {200, 200}, {49, 50}, {0, 50}, {-7, 50}, {201, 200}, {100000, 200}};
    for (const Case& c : cases) {
        store.set(tilt_sensitivity_key, c.stored);
        EXPECT_EQ(stored_tilt_sensitivity(store), c.expected) << c.stored;
    }
}

TEST_F(StoredSensitivity, TheDashboardSteersWithItFromItsSceneStart) {
    // The value must be stored before the scene runs, as the dashboard takes it at its start.
    engine.store().set(tilt_sensitivity_key, 200);
    engine.scenes().set_build_list(
        {{"GamePlay", [](engine::Engine& e) { e.create_object("GamePlayPanel").add_component<Dashboard>(); }}});
    engine.scenes().load_now("GamePlay");
    engine.frame();
    // 200 percent becomes a factor of 2.0.
    EXPECT_EQ(TiltSettings::player().sensitivity, 2.0);
    // The browser's orientation events steer with the player's settings.
    EXPECT_EQ(tilt_from_orientation(12.5, 0.0, landscape), 1.0f);
    // With no sensitivity passed, the player's is used. At the default of 1.0 this input would
    // give only 0.5.
    EXPECT_EQ(tilt_from_axis(0.55, 0.1), 1.0f);
}

}  // namespace
}  // namespace busline
