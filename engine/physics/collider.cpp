#include "engine/physics/collider.hpp"

#include <algorithm>
#include <limits>

#include "engine/core/core.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/core/transform.hpp"

namespace engine {

void Collider::on_enable() { core().service<PhysicsWorld>().add(*this); }

void Collider::on_disable() { core().service<PhysicsWorld>().remove(*this); }

void Rigidbody::on_enable() { core().service<PhysicsWorld>().add(*this); }

void Rigidbody::on_disable() { core().service<PhysicsWorld>().remove(*this); }

void Collider::world_bounds(glm::vec3& low, glm::vec3& high) const {
    // The shape's box in its object's space first, then that box's corners in the world.
    glm::vec3 box_low = center, box_high = center;
    switch (shape) {
        case ColliderShape::box:
            box_low = center - glm::abs(size) * 0.5f;
            box_high = center + glm::abs(size) * 0.5f;
            break;
        case ColliderShape::sphere:
            box_low = center - glm::vec3(radius);
            box_high = center + glm::vec3(radius);
            break;
        case ColliderShape::capsule: {
            // The half length never falls below the radius: height 2 with radius 0.5 reaches 1 up
            // and down, while height 0.6 still reaches 0.5, a plain sphere.
            const glm::vec3 half{radius, std::max(height * 0.5f, radius), radius};
            box_low = center - half;
            box_high = center + half;
            break;
        }
        case ColliderShape::mesh:
            if (vertices.empty()) {
                // Without vertices there is no front() to start from, so the box shrinks to the
                // object's origin.
                box_low = box_high = glm::vec3(0.0f);
                break;
            }
            box_low = box_high = vertices.front();
            for (const glm::vec3& v : vertices) {
                box_low = glm::min(box_low, v);
                box_high = glm::max(box_high, v);
            }
            break;
    }
    const glm::mat4 to_world = game_object().transform().local_to_world();
    // Starts inside out, so that the first corner replaces both limits.
    low = glm::vec3(std::numeric_limits<float>::max());
    high = glm::vec3(std::numeric_limits<float>::lowest());
    for (int corner = 0; corner < 8; ++corner) {
        // Each bit of the index picks one axis's side: corner 5 (binary 101) is high x, low y,
        // high z. All eight are needed, since a rotation can make a different corner the extreme
        // on each world axis.
        const glm::vec3 p{corner & 1 ? box_high.x : box_low.x, corner & 2 ? box_high.y : box_low.y,
                          corner & 4 ? box_high.z : box_low.z};
        const glm::vec3 world = glm::vec3(to_world * glm::vec4(p, 1.0f));
        low = glm::min(low, world);
        high = glm::max(high, world);
    }
}

namespace {

void deliver_to(ContactPhase phase, GameObject& object, Collider& other) {
    if (!object.active_in_scene()) return;
    // The count is read again on each pass and each component is checked just before its call,
    // because a handler may change the object's components or switch a later one off.
    for (std::size_t i = 0; i < object.component_count(); ++i) {
        Component& c = object.component(i);
        if (!c.is_active_and_enabled()) continue;
        switch (phase) {
            case ContactPhase::enter: c.on_trigger_enter(other); break;
            case ContactPhase::stay: c.on_trigger_stay(other); break;
            case ContactPhase::exit: c.on_trigger_exit(other); break;
        }
    }
}

}  // namespace

void deliver_contact(ContactPhase phase, Collider& a, Collider& b) {
    // A contact with an object marked for destruction reaches neither side: the marked one
    // has left the world as far as the game can tell.
    if (a.game_object().being_destroyed() || b.game_object().being_destroyed()) return;
    deliver_to(phase, a.game_object(), b);
    deliver_to(phase, b.game_object(), a);
}

namespace {

/// Whether a ray straight up from `p` passes through the triangle a, b, c. A ray exactly along
/// an edge is left to its neighbour's side; points in real use do not land there.
bool crosses_upward(glm::vec3 p, glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    const auto side = [&](glm::vec3 u, glm::vec3 v) { return (v.x - u.x) * (p.z - u.z) - (v.z - u.z) * (p.x - u.x); };
    const float ab = side(a, b), bc = side(b, c), ca = side(c, a);
    if (!((ab > 0.0f && bc > 0.0f && ca > 0.0f) || (ab < 0.0f && bc < 0.0f && ca < 0.0f))) return false;
    // Where the triangle's plane stands over p: the crossing must be above it.
    const glm::vec3 normal = glm::cross(b - a, c - a);
    const float y = a.y - (normal.x * (p.x - a.x) + normal.z * (p.z - a.z)) / normal.y;
    return y > p.y;
}

}  // namespace

bool Collider::contains(glm::vec3 world_point) const {
    const glm::mat4 to_world = game_object().transform().local_to_world();
    const glm::vec3 p = glm::vec3(glm::inverse(to_world) * glm::vec4(world_point, 1.0f));
    switch (shape) {
        case ColliderShape::box: return glm::all(glm::lessThanEqual(glm::abs(p - center), glm::abs(size) * 0.5f));
        case ColliderShape::sphere: return glm::distance(p, center) <= std::abs(radius);
        case ColliderShape::capsule: {
            const float straight = std::max(std::abs(height) * 0.5f - std::abs(radius), 0.0f);
            const glm::vec3 axis{center.x, std::clamp(p.y, center.y - straight, center.y + straight), center.z};
            return glm::distance(p, axis) <= std::abs(radius);
        }
        case ColliderShape::mesh: {
            // In the world, where "straight up" is meant; the object may be turned.
            int crossings = 0;
            auto at = [&](std::uint32_t i) { return glm::vec3(to_world * glm::vec4(vertices.at(i), 1.0f)); };
            for (std::size_t t = 0; t + 2 < indices.size(); t += 3)
                crossings += crosses_upward(world_point, at(indices[t]), at(indices[t + 1]), at(indices[t + 2]));
            return crossings % 2 == 1;
        }
    }
    return false;
}

}  // namespace engine
