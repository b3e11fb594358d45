// Expectations on the bus and its vehicle package.

#include <cmath>

#include "apps/sim/steps.hpp"
#include "src/platform/vehicle_controller.hpp"

namespace busline::sim {

namespace {

void expect_sounds(Run& r, const Args& a) {
    if (!r.running()) return;
    // The bus is looked up anew for each check, so no pointer to it outlives a step.
    auto* bus = player_vehicle(*r.engine);
    if (!bus) return r.fail("no bus tagged \"Player\" is shown");
    // The count must match exactly: with 2 wanted, a third loop playing fails just as a missing
    // one does.
    r.expect(bus->sound_loops_playing() == whole(a[0]),
             "expected " + a[0] + " engine sound loops playing, got " + std::to_string(bus->sound_loops_playing()));
}

// The margin is fixed and works both ways: with 50 wanted, 50.04 km/h passes and 50.06 fails.
void expect_speed(Run& r, const Args& a) {
    if (!r.running()) return;
    auto* bus = player_vehicle(*r.engine);
    if (!bus) return r.fail("no bus tagged \"Player\" is shown");
    // The physics leaves a few thousandths of a km/h on a held speed.
    r.expect(std::fabs(bus->speed_kmh() - number(a[0])) <= 0.05,
             "expected the bus at " + a[0] + " km/h, got " + number_text(bus->speed_kmh()));
}

void expect_vehicle(Run& r, const Args& a) {
    // These settings are static, so no running engine or bus is needed. Any name but the first
    // selects the accelerometer setting; a third setting would need its own case here as well as
    // in the step's pattern.
    const bool on = a[0] == "useSteeringWheel" ? VehicleSettings::useSteeringWheel
                                               : VehicleSettings::useAccelerometerForSteering;
    r.expect(on == (a[1] == "on"), "expected the vehicle setting " + a[0] + " " + a[1] + ", got " +
                                       (on ? "on" : "off"));
}

}  // namespace

StepRows physics_expectations() {
    return {
        {"expect sounds <n>", expect_sounds},
        {"expect speed <kmh>", expect_speed},
        {"expect vehicle useSteeringWheel|useAccelerometerForSteering on|off", expect_vehicle},
    };
}

}  // namespace busline::sim
