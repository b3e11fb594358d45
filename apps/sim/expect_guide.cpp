// The route guide as the player sees it: the next turn's sign in the chase view.

#include <glm/glm.hpp>

#include "apps/sim/guide_sight.hpp"
#include "apps/sim/steps.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/scene_view.hpp"
#include "src/frontend/level_selection_demo.hpp"
#include "src/gameplay/game_manager_u.hpp"
#include "src/route/route_guide.hpp"

namespace busline::sim {

namespace {

const RouteGuide* level_guide() {
    auto& gm = GameManagerU::instance;
    if (!gm || !gm->levelsdata || !LevelSelectionDemo::instance) return nullptr;
    const int level = current_level();
    if (level < 1 || static_cast<std::size_t>(level) > gm->levelsdata->child_count()) return nullptr;
    auto* route = gm->levelsdata->child(static_cast<std::size_t>(level) - 1).find_child("Route");
    return route ? route->get_component<RouteGuide>() : nullptr;
}

/// The chase camera of the shown bus.
const engine::Camera* chase_camera(engine::Engine& engine) {
    auto* bus = engine.find_with_tag("Player");
    auto* chase = bus ? bus->find_child("ChaseCamera") : nullptr;
    if (!chase) return nullptr;
    if (auto* camera = chase->get_component<engine::Camera>()) return camera;
    for (std::size_t i = 0; i < chase->child_count(); ++i)
        if (auto* camera = chase->child(i).get_component<engine::Camera>()) return camera;
    return nullptr;
}

/// Whether `point` is inside `camera`'s view, with a margin for the screen's edges.
bool in_view(const engine::Camera& camera, glm::vec3 point) {
    const glm::vec4 clip = camera.projection_matrix() * camera.view_matrix() * glm::vec4(point, 1.0f);
    if (clip.w <= 0.0f) return false;
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    return std::abs(ndc.x) < 0.95f && std::abs(ndc.y) < 0.95f && ndc.z < 1.0f;
}

void expect_guide_ahead(Run& r, const Args& a) {
    if (!r.running()) return;
    const GuideSight sight = next_turn_sight(*r.engine);
    if (!sight.turn) return r.fail("expected a turn ahead on the route, found " + sight.why);
    const double limit = number(a[0]);
    if (sight.ahead > limit)
        return r.fail("expected the next turn at most " + a[0] + " m ahead, it is " + number_text(sight.ahead) + " m ahead");
    r.expect(sight.seen, "expected the sign of the turn " + number_text(sight.ahead) + " m ahead in the chase view: " +
                             sight.why);
}

}  // namespace

GuideSight next_turn_sight(engine::Engine& engine) {
    GuideSight sight;
    const RouteGuide* guide = level_guide();
    if (!guide) {
        sight.why = "no route guide in this level";
        return sight;
    }
    const RouteGuide::NextTurn next = guide->next_turn();
    if (!next.sign) {
        sight.why = "none on this stretch";
        return sight;
    }
    sight.turn = true;
    sight.ahead = next.ahead;
    const engine::Camera* camera = chase_camera(engine);
    if (!camera) {
        sight.why = "the bus has no chase camera";
        return sight;
    }
    // The sign's middle, and the eye it is looked at from.
    const auto* filter = next.sign->get_component<engine::MeshFilter>();
    const engine::Bounds box = filter && filter->mesh ? engine::mesh_bounds(*filter->mesh) : engine::Bounds{};
    const glm::vec3 middle = next.sign->transform().local_to_world() * glm::vec4((box.min + box.max) * 0.5f, 1.0f);
    const glm::vec3 eye = camera->transform().position();
    if (!in_view(*camera, middle)) {
        sight.why = "it lies outside the view";
        return sight;
    }
    const auto* bus = engine.find_with_tag("Player");
    const auto* body = bus ? bus->get_component<engine::Rigidbody>() : nullptr;
    if (const auto hit = engine.physics().raycast(eye, middle, false, body)) {
        sight.why = "'" + hit->collider->game_object().name() + "' stands before it";
        return sight;
    }
    sight.seen = true;
    return sight;
}

void TurnAnnouncements::frame(engine::Engine& engine) {
    const RouteGuide* guide = level_guide();
    const RouteGuide::Leg* leg = guide ? guide->current_leg() : nullptr;
    if (!leg) return;
    const RouteGuide::NextTurn next = guide->next_turn();
    if (!next.sign || next.ahead > announce_from || next.ahead < announce_to) return;
    auto& [reached, seen] = turns_[{leg, next.index}];
    reached = true;
    if (!seen) seen = next_turn_sight(engine).seen;
}

int TurnAnnouncements::unannounced() const {
    int count = 0;
    for (const auto& [turn, state] : turns_) count += state.first && !state.second;
    return count;
}

StepRows guide_expectations() {
    return {
        {"expect guide ahead <metres>", expect_guide_ahead},
    };
}

}  // namespace busline::sim
