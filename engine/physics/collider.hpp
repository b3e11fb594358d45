#pragma once
/// Colliders and rigid bodies, as the game sets them up; the physics world (physics_world.hpp)
/// turns them into Bullet objects at each fixed step. A collider is a shape in its object's
/// space; trigger colliders report contacts instead of pushing back, and the game reads the
/// other object's tag.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"

namespace engine {

enum class ColliderShape { box, sphere, capsule, mesh };

class Collider final : public Component {
public:
    bool is_trigger = false;
    /// Static geometry (buildings, barriers, the ground): a solid collider without a body that
    /// keeps its place and shape while it runs. Physics reads it when it starts and leaves it out
    /// of every step after, so that thousands of them cost nothing; to move or reshape one,
    /// disable and enable it (or hide and show its object). On a trigger, or on an object with a
    /// Rigidbody, it changes nothing.
    bool is_static = false;
    ColliderShape shape = ColliderShape::box;
    /// Middle of the box, sphere or capsule, in the object's own space.
    glm::vec3 center{0.0f};
    /// The box's edge lengths.
    glm::vec3 size{1.0f};
    /// The sphere's and the capsule's radius.
    float radius = 0.5f;
    /// The capsule's length along its object's Y, the rounded ends included.
    float height = 2.0f;
    /// A triangle mesh in the object's space, three indices a triangle. A solid mesh is static
    /// only: on an object with a Rigidbody it is left out of the body (the log says so). A mesh
    /// trigger may move with its object and reports what touches its triangles. Meshes do not
    /// meet each other.
    std::vector<glm::vec3> vertices;
    std::vector<std::uint32_t> indices;
    /// How a solid collider meets another, as Bullet combines them (each pair multiplies its
    /// two): sliding friction, and how much of the speed into a contact comes back out of it.
    float friction = 0.5f;
    float bounciness = 0.0f;

    /// The world-space box that holds the collider, as its lowest and highest corners.
    void world_bounds(glm::vec3& low, glm::vec3& high) const;
    /// Whether the world point lies inside the shape. A mesh counts as closed (the town's
    /// blocks): the point is inside when a ray straight up from it crosses its triangles an odd
    /// number of times.
    bool contains(glm::vec3 world_point) const;

    /// A running collider is in the physics of every fixed step.
    void on_enable() override;
    void on_disable() override;

private:
    friend class PhysicsWorld;
    /// Given when the collider first joins the physics and kept for its life, so that hiding and
    /// showing it again between two steps leaves its contacts as they were.
    std::uint64_t registration_ = 0;
};

/// The body that physics moves: the solid colliders of its own object, as one Bullet rigid body
/// whose origin is the object's origin (child objects' colliders stay separate). Without any
/// collider on its object it is not simulated; with only triggers it moves but pushes nothing.
///
/// Physics writes a dynamic body's pose into its transform and its velocities into the fields
/// below after every step. Game code may set either between steps: a changed transform moves
/// the body there (a teleport), a changed velocity is taken over.
class Rigidbody : public Component {
public:
    /// A kinematic body is moved by nothing but its own transform: neither physics nor a vehicle
    /// pushes it, and it reads as standing still. Switched off again, the body goes on from that
    /// very pose, at rest.
    bool is_kinematic = false;
    /// Kilograms; the inertia follows from the shape.
    float mass = 1.0f;
    /// Metres per second, world space.
    glm::vec3 velocity{0.0f};
    /// Radians per second about the world axes.
    glm::vec3 angular_velocity{0.0f};
    bool use_gravity = true;
    /// Swept each step, so that a fast body meets a thin wall instead of passing through it.
    bool continuous_collision = false;

    void on_enable() override;
    void on_disable() override;
};

enum class ContactPhase { enter, stay, exit };

/// Hands a contact between `a` and `b` to the running components of both objects, each naming
/// the other collider; nothing when either object is marked for destruction. The physics step
/// calls it; tests may call it directly.
void deliver_contact(ContactPhase phase, Collider& a, Collider& b);

}  // namespace engine
