// What the player's view shows: the object in view with nothing solid before it, and the
// camera itself in the open, never inside a building, a car, a trunk or the bus itself.

#include "apps/sim/camera_sight.hpp"
#include "apps/sim/steps.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/scene_view.hpp"

namespace busline::sim {

namespace {

const engine::Camera* shown_camera(Run& r) {
    if (!r.running()) return nullptr;
    const engine::Camera* camera = screen_camera(*r.engine);
    if (!camera) r.fail("no camera fills the screen");
    return camera;
}

void expect_camera_sees(Run& r, const Args& a) {
    const engine::Camera* camera = shown_camera(r);
    auto* object = camera ? r.object(a[0]) : nullptr;
    if (!object) return;
    const float aspect = float(r.options.screen_width) / float(r.options.screen_height);
    const std::string blocked = sight_blocked(*r.engine, *camera, *object, aspect);
    r.expect(blocked.empty(), "expected '" + camera->game_object().name() + "' to see '" + a[0] + "', but " + blocked);
}

void expect_camera_outside(Run& r, const Args&) {
    const engine::Camera* camera = shown_camera(r);
    if (!camera) return;
    const glm::vec3 at = camera->transform().position();
    const engine::Collider* solid = solid_around(*r.engine, at);
    const engine::GameObject* around = solid ? &solid->game_object() : vehicle_around(*r.engine, *camera);
    r.expect(!around, "expected '" + camera->game_object().name() + "' outside every solid, but it stands inside '" +
                          (around ? around->name() : std::string()) + "'");
}

}  // namespace

StepRows camera_expectations() {
    return {
        {"expect camera sees <object>", expect_camera_sees},
        {"expect camera outside solids", expect_camera_outside},
    };
}

}  // namespace busline::sim
