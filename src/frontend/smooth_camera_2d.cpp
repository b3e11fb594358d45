#include "src/frontend/smooth_camera_2d.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/render/scene_view.hpp"
#include "src/gameplay/saved_keys.hpp"

namespace busline {

namespace {

/// One step of a critically damped spring from `current` towards `goal` over `dt` seconds, with
/// `velocity` as the carried state and no speed limit. The exponential decay is the usual cubic
/// approximation of exp(-omega dt); the step never carries the position past the goal.
glm::vec3 smooth_damp(const glm::vec3& current, const glm::vec3& goal, glm::vec3& velocity, float smooth_time,
                      float dt) {
    if (dt <= 0.0f) return current;
    smooth_time = std::max(0.0001f, smooth_time);
    const float omega = 2.0f / smooth_time;
    const float k = omega * dt;
    const float decay = 1.0f / (1.0f + k + 0.48f * k * k + 0.235f * k * k * k);
    const glm::vec3 offset = current - goal;
    const glm::vec3 temp = (velocity + omega * offset) * dt;
    velocity = (velocity - omega * temp) * decay;
    glm::vec3 next = goal + (offset + temp) * decay;
    if (glm::dot(goal - current, next - goal) > 0.0f) {
        next = goal;
        velocity = glm::vec3(0.0f);
    }
    return next;
}

}  // namespace

void SmoothCamera2D::start() {
    instance = *this;
    if (game_object().parent())
        engine::log_line("SmoothCamera2D on " + game_object().name() +
                         ": the follow camera should stand at the scene root; it keeps its parent");
}

void SmoothCamera2D::update() {
    if (!target) return;
    auto* camera = game_object().get_component<engine::Camera>();
    if (!camera) return;
    x = engine().store().get(keys::Ind) == 2 ? bus2_x : usual_x;
    engine::Transform& own = transform();
    const glm::vec3 seen = camera->viewport_to_world_point({x, y, z});
    const glm::vec3 destination = own.position() + (target->transform().position() - seen);
    own.set_position(smooth_damp(own.position(), destination, velocity, dampTime,
                                 static_cast<float>(engine().clock().delta_time())));
}

}  // namespace busline
