#pragma once
/// The physics of the loaded scene: one Bullet world (+Y up, +Z forward, +X right; gravity
/// −9.81 m/s² on Y), stepped once per fixed step, after fixed_update.
///
/// Each step:
///  1. colliders and bodies that started, stopped or changed shape since the last step are
///     rebuilt; a switched is_kinematic is applied;
///  2. everything physics does not move — colliders without a body, triggers, kinematic bodies —
///     takes its pose from its object's transform (position, rotation, lossy scale); a dynamic
///     body whose transform or velocity game code changed takes those over;
///  3. one Bullet step of exactly the fixed step;
///  4. dynamic bodies write their pose and velocities back into their objects;
///  5. trigger contacts: every trigger against every dynamic or kinematic body's collider on
///     another object whose shapes really meet (touching counts, overlapping bounds alone do
///     not); triggers meet neither static colliders nor other triggers. This step's pairs are set
///     against the last step's and handed out after the whole step (contact_list.hpp): exit for
///     a pair that ended while both colliders still run, enter for a new pair, stay for every
///     pair in contact, in the step it began too. A hidden or destroyed collider drops out of
///     its pairs silently. A body that changes kind keeps its pairs.
///
/// Static colliders meet only dynamic bodies and never each other, so that the many a town is
/// built of cost nothing while nothing moves among them. Contacts are measured where everything
/// stands after the Bullet step, as the hooks then find it: the objects game code moves where
/// fixed_update left them, dynamic bodies (and the triggers riding on them) where the step took
/// them. So a body frozen by an enter hook stays in what it entered.
///
/// Actions added to bullet() (the wheeled vehicle) run at the start of each Bullet step, before
/// the bodies move, so that their pushes are in the velocities the bodies report.

#include <cstddef>
#include <memory>
#include <optional>

#include <glm/glm.hpp>

class btDiscreteDynamicsWorld;
class btRigidBody;

namespace engine {

class Collider;
class Rigidbody;

/// Where a ray first met a collider.
struct RayHit {
    glm::vec3 point;
    /// The surface normal there, unit length.
    glm::vec3 normal;
    /// From the ray's start.
    float distance;
    Collider* collider;
};

class PhysicsWorld {
public:
    static constexpr float gravity = -9.81f;

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// One fixed step of `seconds`, contacts handed out at its end.
    void step(float seconds);
    /// Pairs in contact after the last step.
    std::size_t contact_count() const;

    /// The first collider between `from` and `to`; triggers only when asked for, and never the
    /// body `ignore` (a wheel's ray starts inside its own chassis). A ray that starts inside a
    /// box does not meet that box. It sees the poses of the last step, and colliders that
    /// started since.
    std::optional<RayHit> raycast(glm::vec3 from, glm::vec3 to, bool include_triggers = false,
                                  const Rigidbody* ignore = nullptr);

    /// The Bullet world itself, for engine components such as the wheeled vehicle.
    btDiscreteDynamicsWorld& bullet();
    /// The Bullet body of `body`, or null while it is not simulated. Inside a step it is what
    /// that step simulates; outside, pending changes are built first.
    btRigidBody* body_of(const Rigidbody& body);

    /// Colliders and bodies count while they run: added when enabled, removed when disabled.
    void add(Collider& collider);
    void remove(Collider& collider);
    void add(Rigidbody& body);
    void remove(Rigidbody& body);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
