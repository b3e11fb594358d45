#pragma once
/// A driver for the player's bus that follows the level's route with the pedals and the
/// steering only, as a player would: it keeps the speed each stretch of the route asks for,
/// brakes ahead of slower stretches and of traffic in its lane, waits at a refuel point when
/// the tank runs low, and lets the stations and the stand hold the bus. It also notes the
/// hazards the bus touches, so a failed level can say why. Stuck against a car or a wall, it backs
/// off and tries again.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.hpp"

namespace busline {
class PhysicsBus;
struct RoutePlan;
}  // namespace busline

namespace busline::sim {

class Autopilot : public engine::Component {
public:
    /// The route to follow; the scene's, found by the runner.
    const RoutePlan* route = nullptr;
    /// Distance between the bus's axles, for the steering geometry.
    float wheelbase = 6.0f;
    /// Braking the autopilot plans with, m/s².
    float planned_deceleration = 1.5f;
    /// Standing this long where nothing holds the bus, it backs off for a while.
    float stuck_seconds = 3.0f;
    float backing_seconds = 2.0f;

    void start() override;
    void fixed_update() override;
    void on_trigger_enter(engine::Collider& other) override;

    /// The last hazard the bus touched ("water", "people1", "failedddd", "people"), or empty.
    const std::string& hazard() const { return hazard_; }
    /// Metres driven along the route so far.
    float progress() const { return progress_; }

private:
    /// Moves the route position on to where the bus now is.
    void follow(glm::vec3 position);
    /// The point `distance` metres further along the route from the route position.
    glm::vec3 ahead(float distance) const;
    /// The speed to keep now, in m/s.
    float target_speed(float speed) const;
    bool traffic_ahead(glm::vec3 position, glm::vec3 heading) const;
    bool waiting_to_refuel() const;
    void steer(float wanted);

    PhysicsBus* bus_ = nullptr;
    /// Each stretch's length on the ground, and the distance along the route to its start.
    std::vector<float> lengths_, reached_;
    std::size_t segment_ = 0;
    float along_ = 0.0f;  // metres into the segment
    float progress_ = 0.0f;
    /// Seconds the bus has stood free to move, and seconds of backing off left.
    float standing_ = 0.0f;
    float backing_ = 0.0f;
    std::string hazard_;
};

}  // namespace busline::sim
