/*
 * Tells whether a camera sees an object, which solid collider holds a point, and which vehicle's
 * drawn box holds the camera. The sight check builds a world box from the meshes the camera draws,
 * or from colliders when it draws none, tests the box's middle against the view and then casts a
 * ray at it. The two searches walk the active objects from the scene's roots and settle on the
 * first object that matches.
 */
#include "apps/sim/camera_sight.hpp"

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <unordered_map>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/wheeled_vehicle.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/scene_view.hpp"

namespace busline::sim {

namespace {

/// Calls `visit` on every object active in the scene under `object`, itself included.
void each_active(const engine::GameObject& object, const std::function<void(const engine::GameObject&)>& visit) {
    // Stopping here skips the children as well, so an inactive object hides its whole branch.
    if (!object.active_in_scene()) return;
    visit(object);
    for (std::size_t i = 0; i < object.child_count(); ++i) each_active(object.child(i), visit);
}

void each_active(const engine::Engine& engine, const std::function<void(const engine::GameObject&)>& visit) {
    for (std::size_t i = 0; i < engine.root_count(); ++i) each_active(engine.root(i), visit);
}

// Starts inside out, so the first point added sets both corners. Every add moves all three axes
// together, which is why empty() can look at x alone; a single point counts as not empty.
struct Box {
    glm::vec3 low{std::numeric_limits<float>::max()};
    glm::vec3 high{std::numeric_limits<float>::lowest()};
    bool empty() const { return low.x > high.x; }
    void add(glm::vec3 p) {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
};

/// The box round a mesh's vertices, measured once for each mesh while it lasts: the bus's parts
/// are looked at in every frame of a tour. A mesh's data never changes (its filter holds it const).
const engine::Bounds& mesh_box(const std::shared_ptr<const engine::MeshData>& mesh) {
    static std::unordered_map<const engine::MeshData*, std::pair<std::weak_ptr<const engine::MeshData>, engine::Bounds>> known;
    // Sweeps out meshes that are gone before the lookup below, so the entry about to be returned
    // can't be erased by this call.
    if (known.size() > 4096) std::erase_if(known, [](const auto& entry) { return entry.second.first.expired(); });
    auto& [owner, box] = known[mesh.get()];
    // The key is a bare address, which a new mesh may reuse after an old one is freed. The expired
    // owner shows that the stored box is stale; a fresh entry has an empty owner, which counts as
    // expired too, so both are measured here.
    if (owner.expired()) {
        owner = mesh;
        box = engine::mesh_bounds(*mesh);
    }
    return box;
}

/// Adds what `camera` draws of `object` (placed by `to_world`) and its active children to `drawn`.
void add_drawn(const engine::GameObject& object, const glm::mat4& to_world, const engine::Camera& camera, Box& drawn) {
    const auto* filter = object.get_component<engine::MeshFilter>();
    const auto* renderer = filter && filter->mesh ? object.get_component<engine::Renderer>() : nullptr;
    if (renderer && (renderer->layers & camera.culling_mask) && !filter->mesh->vertices.empty()) {
        const engine::Bounds& b = mesh_box(filter->mesh);
        // The bits of corner choose min or max on x, y and z: 5 is binary 101, so max x, min y,
        // max z. All eight are needed, as a rotation can make any of them the outermost.
        for (int corner = 0; corner < 8; ++corner)
            drawn.add(glm::vec3(to_world * glm::vec4(corner & 1 ? b.max.x : b.min.x, corner & 2 ? b.max.y : b.min.y,
                                                     corner & 4 ? b.max.z : b.min.z, 1.0f)));
    }
    for (std::size_t i = 0; i < object.child_count(); ++i) {
        const engine::GameObject& child = object.child(i);
        // active_self is enough, since bounds_of has checked the top object in the scene and the
        // walk goes down through active children. The matrix is carried along, so no child has to
        // work out its placement from the root again.
        if (child.active_self() && child.alive()) add_drawn(child, to_world * child.transform().local_matrix(), camera, drawn);
    }
}

/// The world box round what `camera` draws of `object` and its children, else round their
/// colliders.
Box bounds_of(const engine::GameObject& object, const engine::Camera& camera) {
    Box drawn;
    if (object.active_in_scene()) add_drawn(object, object.transform().local_to_world(), camera, drawn);
    if (!drawn.empty()) return drawn;
    Box solid;
    // Triggers count here too, so a zone without a mesh still has a box. An inactive object adds
    // nothing and the box stays empty.
    each_active(object, [&](const engine::GameObject& o) {
        if (const auto* collider = o.get_component<engine::Collider>()) {
            glm::vec3 low, high;
            collider->world_bounds(low, high);
            solid.add(low);
            solid.add(high);
        }
    });
    return solid;
}

/// The box round what `camera` draws of `vehicle`, in the vehicle's own frame.
Box drawn_in_own_frame(const engine::GameObject& vehicle, const engine::Camera& camera) {
    Box box;
    // Measured in the vehicle's frame the box stays tight when the vehicle turns: 12 m by 2.5 m at
    // 45° would fill a world box about 10.3 m on both sides.
    const glm::mat4 to_vehicle = glm::inverse(vehicle.transform().local_to_world());
    each_active(vehicle, [&](const engine::GameObject& o) {
        const auto* filter = o.get_component<engine::MeshFilter>();
        const auto* renderer = o.get_component<engine::Renderer>();
        if (!filter || !filter->mesh || filter->mesh->vertices.empty() || !renderer ||
            !(renderer->layers & camera.culling_mask))
            return;
        const engine::Bounds b = engine::mesh_bounds(*filter->mesh);
        const glm::mat4 to = to_vehicle * o.transform().local_to_world();
        for (int corner = 0; corner < 8; ++corner)
            box.add(glm::vec3(to * glm::vec4(corner & 1 ? b.max.x : b.min.x, corner & 2 ? b.max.y : b.min.y,
                                             corner & 4 ? b.max.z : b.min.z, 1.0f)));
    });
    return box;
}

bool under(const engine::GameObject& object, const engine::GameObject& root) {
    for (const engine::GameObject* o = &object; o; o = o->parent())
        if (o == &root) return true;
    return false;
}

}  // namespace

const engine::Camera* screen_camera(const engine::Engine& engine) { return engine.screen_camera(); }

// Returns the reason the object can't be seen, or an empty string when it can.
std::string sight_blocked(engine::Engine& engine, const engine::Camera& camera, const engine::GameObject& object,
                          float aspect) {
    const Box box = bounds_of(object, camera);
    if (box.empty()) return "'" + object.name() + "' has nothing to see";
    const glm::vec3 middle = (box.low + box.high) * 0.5f;

    const glm::mat4 projection =
        glm::perspective(glm::radians(camera.field_of_view), aspect, camera.near_plane, camera.far_plane);
    const glm::vec4 clip = projection * camera.view_matrix() * glm::vec4(middle, 1.0f);
    // Judged by the middle alone: an object whose edge shows but whose middle lies outside is out
    // of the view. With x = 3 and w = 2 the point is at 1.5, past the right edge at 1.
    if (clip.w <= 0.0f || std::abs(clip.x) > clip.w || std::abs(clip.y) > clip.w || clip.z > clip.w)
        return "'" + object.name() + "' is out of the view";

    const glm::vec3 eye = camera.transform().position();
    const auto hit = engine.physics().raycast(eye, middle);
    // The ray may strike a child's collider first, so the hit's parents are searched for the
    // object.
    if (!hit || under(hit->collider->game_object(), object)) return {};
    // A hit inside the object's own bounds is the object, or something it holds.
    if (glm::all(glm::greaterThanEqual(hit->point, box.low - 0.05f)) && glm::all(glm::lessThanEqual(hit->point, box.high + 0.05f)))
        return {};
    return "'" + hit->collider->game_object().name() + "' stands between";
}

const engine::Collider* solid_around(const engine::Engine& engine, glm::vec3 point) {
    const engine::Collider* around = nullptr;
    each_active(engine, [&](const engine::GameObject& o) {
        // The walk can't be broken off, so once a collider is found the remaining visits return at
        // once.
        if (around) return;
        for (std::size_t i = 0; i < o.component_count(); ++i) {
            const auto* collider = dynamic_cast<const engine::Collider*>(&o.component(i));
            if (!collider || collider->is_trigger || !collider->enabled()) continue;
            glm::vec3 low, high;
            collider->world_bounds(low, high);
            // The world bounds rule out most far colliders before the exact contains test, which a
            // turned or rounded shape still needs.
            if (glm::any(glm::lessThan(point, low)) || glm::any(glm::greaterThan(point, high))) continue;
            if (collider->contains(point)) around = collider;
        }
    });
    return around;
}

}  // namespace busline::sim

namespace busline::sim {

const engine::GameObject* vehicle_around(const engine::Engine& engine, const engine::Camera& camera) {
    const glm::vec3 point = camera.transform().position();
    const engine::GameObject* around = nullptr;
    each_active(engine, [&](const engine::GameObject& o) {
        if (around || !o.get_component<engine::WheeledVehicle>()) return;
        // Parts on layers the camera leaves out don't enlarge this box, so a vehicle it draws
        // nothing of is never reported.
        const Box box = drawn_in_own_frame(o, camera);
        const glm::vec3 p = glm::vec3(glm::inverse(o.transform().local_to_world()) * glm::vec4(point, 1.0f));
        if (!box.empty() && glm::all(glm::greaterThanEqual(p, box.low)) && glm::all(glm::lessThanEqual(p, box.high)))
            around = &o;
    });
    return around;
}

}  // namespace busline::sim
