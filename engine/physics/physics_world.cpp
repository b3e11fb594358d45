#include "engine/physics/physics_world.hpp"

// Sections: poses · shapes · Bullet objects per game object · rays · the world and its step ·
// contacts · the public face · registration.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <BulletCollision/BroadphaseCollision/btBroadphaseInterface.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/contact_list.hpp"
#include "engine/physics/overlap.hpp"

namespace engine {
namespace {

// Broadphase groups: who may pair with whom. Only pairs that something can react to are kept:
// a dynamic body meets everything; a kinematic body meets dynamic bodies and triggers; static
// colliders (those without a body) meet dynamic bodies only, so that a town of them costs
// nothing while nothing moves among them; a trigger meets dynamic and kinematic bodies, which
// are what its handlers react to, and never static geometry or another trigger. A body made of
// triggers alone meets nothing itself: its triggers are pieces of their own.
constexpr int dynamic_group = 1 << 0;
constexpr int kinematic_group = 1 << 1;
constexpr int static_group = 1 << 2;
constexpr int trigger_group = 1 << 3;
constexpr int dynamic_mask = dynamic_group | kinematic_group | static_group | trigger_group;
constexpr int kinematic_mask = dynamic_group | trigger_group;
constexpr int static_mask = dynamic_group;
constexpr int trigger_mask = dynamic_group | kinematic_group;

// What a Bullet object stands for, in its user index; its user pointer is the Piece or the Body.
constexpr int piece_kind = 1;
constexpr int body_kind = 2;

// --- poses ---------------------------------------------------------------------------------------

btVector3 bt(glm::vec3 v) { return {v.x, v.y, v.z}; }
btQuaternion bt(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
glm::vec3 from_bt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
glm::quat from_bt(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

/// An object's place in the world, with the scale its matrix carries (signs and shear lost).
struct Pose {
    glm::vec3 position;
    glm::quat rotation;
    glm::vec3 scale;
};

/// The pose of an object whose parent stands at `parent_world`, turned by `parent_rotation`.
Pose world_pose(const GameObject& object, const glm::mat4& parent_world, const glm::quat& parent_rotation) {
    const Transform& t = object.transform();
    const glm::mat4 m = object.parent() ? parent_world * t.local_matrix() : t.local_matrix();
    const glm::vec3 scale{glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
    const glm::quat rotation = object.parent() ? parent_rotation * t.local_rotation : t.local_rotation;
    // Bullet divides by the previous scaling when it rescales a shape: never hand it a zero.
    return {glm::vec3(m[3]), rotation, glm::max(scale, glm::vec3(1e-4f))};
}

btTransform bt(const Pose& pose) { return btTransform(bt(pose.rotation), bt(pose.position)); }

/// An object's pose, measured again only when its transform or a parent's has changed: most
/// colliders stand still, and the matrices would be most of the cost of a step. Each parent's
/// place is kept too, so that what changed is measured again from the highest change down: an
/// object moving under still parents (a vehicle in its traffic group), or a volume riding on it,
/// costs one matrix product.
class PoseCache {
public:
    const Pose& pose() const { return pose_; }
    /// Measures the pose if anything in the object's chain changed; true when it did.
    bool update(const GameObject& object) {
        // The highest level of the chain (0 the object, 1 its parent …) that is not as it was.
        std::size_t depth = 0, changed = npos;
        for (const GameObject* o = &object; o; o = o->parent(), ++depth)
            if (depth >= levels_.size() || !levels_[depth].same(*o)) changed = depth;
        if (depth != levels_.size()) changed = depth - 1;
        if (changed == npos) return false;
        levels_.resize(depth);
        std::size_t k = 0;
        for (const GameObject* o = &object; k <= changed; o = o->parent(), ++k) levels_[k].take(*o);
        // Parents from the highest change down, each from the one above it, as
        // Transform::local_to_world and Transform::rotation multiply them.
        for (k = changed; k >= 1; --k) {
            Level& level = levels_[k];
            const Transform& t = level.object->transform();
            const bool top = k + 1 == depth;
            level.world = top ? t.local_matrix() : levels_[k + 1].world * t.local_matrix();
            level.turn = top ? t.local_rotation : levels_[k + 1].turn * t.local_rotation;
        }
        pose_ = depth > 1 ? world_pose(object, levels_[1].world, levels_[1].turn)
                          : world_pose(object, glm::mat4(1.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        return true;
    }

private:
    static constexpr std::size_t npos = ~std::size_t{0};
    struct Level {
        const GameObject* object = nullptr;
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
        /// A parent's world matrix and rotation, as last measured.
        glm::mat4 world{1.0f};
        glm::quat turn{1.0f, 0.0f, 0.0f, 0.0f};
        void take(const GameObject& o) {
            const Transform& t = o.transform();
            object = &o, position = t.local_position, rotation = t.local_rotation, scale = t.local_scale;
        }
        bool same(const GameObject& o) const {
            const Transform& t = o.transform();
            return object == &o && position == t.local_position && rotation == t.local_rotation && scale == t.local_scale;
        }
    };
    /// The object's own transform first, then each parent's, as last measured.
    std::vector<Level> levels_;
    Pose pose_{};
};

// --- shapes --------------------------------------------------------------------------------------

/// What a collider's Bullet objects were built from; a change rebuilds them.
struct ShapeParams {
    bool is_trigger, is_static;
    ColliderShape shape;
    glm::vec3 center, size;
    float radius, height;
    std::vector<glm::vec3> vertices;
    std::vector<std::uint32_t> indices;
};

ShapeParams params_of(const Collider& c) {
    return {c.is_trigger, c.is_static, c.shape, c.center, c.size, c.radius, c.height, c.vertices, c.indices};
}

bool unchanged(const ShapeParams& p, const Collider& c) {
    return p.is_trigger == c.is_trigger && p.is_static == c.is_static && p.shape == c.shape && p.center == c.center && p.size == c.size &&
           p.radius == c.radius && p.height == c.height && p.vertices == c.vertices && p.indices == c.indices;
}

/// Why Bullet cannot take the collider's triangles, or empty when it can.
std::string mesh_fault(const Collider& c) {
    if (c.indices.empty() || c.indices.size() % 3 != 0) return "its indices are not whole triangles";
    for (std::uint32_t i : c.indices)
        if (i >= c.vertices.size()) return "an index points past its vertices";
    return {};
}

/// One collider's Bullet shape; a mesh keeps the triangles Bullet reads from.
struct Shape {
    ColliderShape kind;
    glm::vec3 center;
    std::vector<glm::vec3> vertices;
    std::vector<std::uint32_t> indices;
    std::unique_ptr<btTriangleIndexVertexArray> triangles;
    std::unique_ptr<btCollisionShape> shape;
    glm::vec3 scale{1.0f};
};

std::unique_ptr<Shape> make_shape(const Collider& c) {
    auto s = std::make_unique<Shape>();
    s->kind = c.shape;
    s->center = c.center;
    switch (c.shape) {
        case ColliderShape::box:
            s->shape = std::make_unique<btBoxShape>(bt(glm::abs(c.size) * 0.5f));
            break;
        case ColliderShape::sphere:
            s->shape = std::make_unique<btSphereShape>(std::abs(c.radius));
            break;
        case ColliderShape::capsule: {
            // Bullet's capsule height is the straight length between the rounded ends.
            const float radius = std::abs(c.radius);
            s->shape = std::make_unique<btCapsuleShape>(radius, std::max(std::abs(c.height) - 2.0f * radius, 0.0f));
            break;
        }
        case ColliderShape::mesh: {
            s->vertices = c.vertices;
            s->indices = c.indices;
            btIndexedMesh mesh;
            mesh.m_numTriangles = static_cast<int>(s->indices.size() / 3);
            mesh.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(s->indices.data());
            mesh.m_triangleIndexStride = 3 * sizeof(std::uint32_t);
            mesh.m_numVertices = static_cast<int>(s->vertices.size());
            mesh.m_vertexBase = reinterpret_cast<const unsigned char*>(s->vertices.data());
            mesh.m_vertexStride = sizeof(glm::vec3);
            mesh.m_vertexType = PHY_FLOAT;
            s->triangles = std::make_unique<btTriangleIndexVertexArray>();
            s->triangles->addIndexedMesh(mesh, PHY_INTEGER);
            s->shape = std::make_unique<btBvhTriangleMeshShape>(s->triangles.get(), true);
            break;
        }
    }
    return s;
}

/// The lossy world scale as Bullet's local scaling: boxes and meshes per axis, a sphere by its
/// largest factor, a capsule's radius by its largest sideways one.
void apply_scale(Shape& s, glm::vec3 scale) {
    if (scale == s.scale) return;
    s.scale = scale;
    btVector3 scaling = bt(scale);
    if (s.kind == ColliderShape::sphere) {
        const float largest = std::max({scale.x, scale.y, scale.z});
        scaling = btVector3(largest, largest, largest);
    } else if (s.kind == ColliderShape::capsule) {
        const float sideways = std::max(scale.x, scale.z);
        scaling = btVector3(sideways, scale.y, sideways);
    }
    s.shape->setLocalScaling(scaling);
}

// --- Bullet objects per game object --------------------------------------------------------------

/// A collider with a Bullet object of its own: a trigger, or a solid without a body.
struct Piece {
    Collider* collider;
    bool trigger;
    /// Not yet through a step: awake for its first one.
    bool fresh = true;
    std::unique_ptr<Shape> shape;
    std::unique_ptr<btCollisionObject> object;
};

/// The Bullet body of a Rigidbody: its object's solid colliders, or its triggers when it has no
/// solid one. Several shapes, or one off the object's origin, make a compound.
struct Body {
    std::vector<std::unique_ptr<Shape>> shapes;
    /// The collider of each compound child, in child order.
    std::vector<Collider*> colliders;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rigid;
    bool solid = true;
    bool kinematic = false;
    float mass = 0.0f;
    glm::vec3 scale{1.0f};
    // What physics last wrote into the object or took from it: a difference is game code's.
    glm::vec3 written_position{0.0f};
    glm::quat written_rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 written_velocity{0.0f};
    glm::vec3 written_angular{0.0f};
    /// The pose the body entered the step with.
    btTransform before;
};

/// Everything physics keeps for one game object.
struct Entry {
    GameObject* object;
    std::vector<Rigidbody*> rigidbodies;  // the first one counts
    std::vector<Collider*> colliders;
    /// The colliders' parameters at the last build, in the same order.
    std::vector<ShapeParams> built;
    bool dirty = true;
    /// Static geometry only (Collider::is_static): left out of the steps until it is rebuilt.
    bool settled = false;
    PoseCache pose;
    std::vector<std::unique_ptr<Piece>> pieces;
    std::unique_ptr<Body> body;

    Rigidbody* rigidbody() const { return rigidbodies.empty() ? nullptr : rigidbodies.front(); }
};

Collider* collider_at(const btCollisionObject& object, int child) {
    if (object.getUserIndex() == piece_kind) return static_cast<Piece*>(object.getUserPointer())->collider;
    if (object.getUserIndex() != body_kind) return nullptr;
    const auto& colliders = static_cast<Body*>(object.getUserPointer())->colliders;
    if (colliders.size() == 1) return colliders.front();
    return child >= 0 && child < static_cast<int>(colliders.size()) ? colliders[static_cast<std::size_t>(child)]
                                                                     : nullptr;
}

/// Bullet renormalises a resting body's rotation at every step; such last-bit changes must not
/// creep into the object's transform.
bool moved(const btTransform& before, const btTransform& after) {
    if (before.getOrigin() != after.getOrigin()) return true;
    const btQuaternion turn = after.getRotation() * before.getRotation().inverse();
    return btVector3(turn.x(), turn.y(), turn.z()).length2() > 1e-12f;
}

// --- rays ----------------------------------------------------------------------------------------

/// Where a box is crossed by the segment `from`–`to`, both in the box's space, as a fraction
/// of the segment and the face's normal. A segment that starts inside meets nothing.
bool cut_box(const btVector3& from, const btVector3& to, const btVector3& half, btScalar& fraction,
             btVector3& normal) {
    const btVector3 along = to - from;
    btScalar enter = 0.0f, leave = 1.0f;
    int face = -1;
    btScalar side = 0.0f;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(along[i]) < 1e-12f) {
            if (from[i] < -half[i] || from[i] > half[i]) return false;
            continue;
        }
        btScalar near_cut = (-half[i] - from[i]) / along[i], far_cut = (half[i] - from[i]) / along[i];
        btScalar near_side = -1.0f;
        if (near_cut > far_cut) {
            std::swap(near_cut, far_cut);
            near_side = 1.0f;
        }
        if (near_cut > enter) {
            enter = near_cut;
            face = i;
            side = near_side;
        }
        leave = std::min(leave, far_cut);
        if (enter > leave) return false;
    }
    if (face < 0) return false;
    fraction = enter;
    normal = btVector3(0.0f, 0.0f, 0.0f);
    normal[face] = side;
    return true;
}

/// The closest collider along a segment. Bullet casts rays at boxes through GJK, which strays
/// by centimetres on a large box and now and then misses a kilometre of flat ground outright;
/// boxes are cut here exactly instead, every other shape goes to Bullet.
struct RayCast : btBroadphaseRayCallback {
    RayCast(const btVector3& start, const btVector3& end, bool triggers, const btCollisionObject* skip)
        : from(start), to(end), include_triggers(triggers), ignore(skip) {
        // As btCollisionWorld::rayTest prepares its own walk through the broadphase.
        const btVector3 direction = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = direction[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / direction[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
        }
        m_lambda_max = direction.dot(to - from);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (fraction == 0.0f || object == ignore) return true;
        // A body made of triggers alone is no collider of its own and is never hit.
        const bool solid = object->hasContactResponse();
        const bool wanted = object->getUserIndex() == body_kind
                                ? solid
                                : object->getUserIndex() == piece_kind && (include_triggers || solid);
        if (wanted) cast_at(*object, *object->getCollisionShape(), object->getWorldTransform(), -1);
        return true;
    }

    void cast_at(btCollisionObject& object, const btCollisionShape& shape, const btTransform& at, int child) {
        if (shape.getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
            const auto* compound = static_cast<const btCompoundShape*>(&shape);
            for (int i = 0; i < compound->getNumChildShapes(); ++i)
                cast_at(object, *compound->getChildShape(i), at * compound->getChildTransform(i), i);
            return;
        }
        btScalar cut = 1.0f;
        btVector3 normal;
        if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE) {
            const btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
            if (!cut_box(at.invXform(from), at.invXform(to), half, cut, normal)) return;
            normal = at.getBasis() * normal;
        } else {
            btCollisionWorld::ClosestRayResultCallback single(from, to);
            single.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
            single.m_closestHitFraction = fraction;
            btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                            btTransform(btQuaternion::getIdentity(), to), &object, &shape, at, single);
            if (!single.hasHit()) return;
            cut = single.m_closestHitFraction;
            normal = single.m_hitNormalWorld.safeNormalize();
        }
        if (cut >= fraction) return;
        fraction = cut;
        hit_normal = normal;
        hit_object = &object;
        hit_child = child;
    }

    btVector3 from, to;
    bool include_triggers;
    const btCollisionObject* ignore;
    btScalar fraction = 1.0f;
    btVector3 hit_normal{0.0f, 0.0f, 0.0f};
    const btCollisionObject* hit_object = nullptr;
    int hit_child = -1;
};

// --- the world and its step ----------------------------------------------------------------------

bool is_trigger(const btCollisionObject& object) {
    return object.getUserIndex() == piece_kind && static_cast<const Piece*>(object.getUserPointer())->trigger;
}

/// Bullet's narrow phase builds contact manifolds for the solver; a trigger needs only a yes or
/// no, which the world measures itself (see World), so trigger pairs are left out here.
class Dispatcher final : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;

    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        return !is_trigger(*a) && !is_trigger(*b) && btCollisionDispatcher::needsCollision(a, b);
    }
};

/// Bullet runs its actions (the raycast vehicle) after it has moved the bodies, so a vehicle's
/// spring impulses would sit in the velocity its body reports: a vehicle at rest would read 0.2 m/s
/// upward. This world runs them first, like forces, and the bodies move with them in the same step.
class World final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    void addAction(btActionInterface* action) override {
        if (std::find(actions_.begin(), actions_.end(), action) == actions_.end()) actions_.push_back(action);
    }
    void removeAction(btActionInterface* action) override {
        actions_.erase(std::remove(actions_.begin(), actions_.end(), action), actions_.end());
    }

protected:
    void predictUnconstraintMotion(btScalar seconds) override {
        if (!actions_.empty()) {
            updateAabbs();  // the actions' rays must find what game code moved before this step
            bounds_measured_ = true;
            for (btActionInterface* action : actions_) action->updateAction(this, seconds);
        }
        btDiscreteDynamicsWorld::predictUnconstraintMotion(seconds);
    }

public:
    /// The step's collision pass measures bounds again; where the actions' pass just measured
    /// them, only dynamic bodies can have moved since (their bounds reach to where the step
    /// will take them). Static and kinematic objects stand where they were measured.
    void updateAabbs() override {
        if (!bounds_measured_) return btDiscreteDynamicsWorld::updateAabbs();
        bounds_measured_ = false;
        for (int i = 0; i < m_collisionObjects.size(); ++i) {
            btCollisionObject* object = m_collisionObjects[i];
            if ((m_forceUpdateAllAabbs || object->isActive()) && !object->isStaticOrKinematicObject())
                updateSingleAabb(object);
        }
    }

private:
    std::vector<btActionInterface*> actions_;
    bool bounds_measured_ = false;
};

/// Bullet's contact pools start at 4096 of each kind, megabytes a scene never fills (a vehicle and a
/// few others touch a handful of things); past the pools it allocates as it goes.
btDefaultCollisionConstructionInfo pools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

}  // namespace

struct PhysicsWorld::Impl {
    Impl() {
        world.setGravity(btVector3(0.0f, gravity, 0.0f));
        // Bounds of sleeping (still) pieces stay as they are.
        world.setForceUpdateAllAabbs(false);
        broadphase.setVelocityPrediction(1.0f);
    }
    ~Impl() {
        for (auto& entry : entries) teardown(*entry);
    }

    Entry& entry_for(GameObject& object);
    Entry* find(const GameObject& object);
    void drop_if_empty(Entry& entry);

    void refresh(bool look_for_changes);
    void build(Entry& entry);
    void add_piece(Entry& entry, Collider& collider, const Pose& pose);
    void add_body(Entry& entry, Rigidbody& rigidbody, const std::vector<Collider*>& shaped, bool solid,
                  const Pose& pose);
    void teardown(Entry& entry);

    void insert(Body& body);
    void set_mass(Body& body);
    void scale_body(Body& body, glm::vec3 scale);
    void switch_kind(Body& body, Rigidbody& rigidbody, const Pose& pose);
    void sync(Entry& entry);
    void write_back(Entry& entry);
    void follow_bodies(Entry& entry);
    void measure_triggers();
    void measure(const Piece& trigger, const Body& body);

    btDefaultCollisionConfiguration configuration{pools()};
    Dispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    World world{&dispatcher, &broadphase, &solver, &configuration};

    std::vector<std::unique_ptr<Entry>> entries;  // in the order objects first joined
    std::unordered_map<const GameObject*, Entry*> by_object;
    bool any_dirty = false;
    /// The entries each step looks at, in entry order: all but the settled ones. Stale after an
    /// entry was added, dropped (its object cleared) or settled.
    std::vector<Entry*> live;
    bool live_stale = true;
    bool stepping = false;
    /// The objects of the bodies that this step moved.
    std::vector<const GameObject*> carried;
    ContactList contacts;
    /// The last registration number given to a collider.
    std::uint64_t registrations = 0;
};

Entry& PhysicsWorld::Impl::entry_for(GameObject& object) {
    if (Entry* found = find(object)) return *found;
    entries.push_back(std::make_unique<Entry>());
    live_stale = true;
    entries.back()->object = &object;
    by_object[&object] = entries.back().get();
    return *entries.back();
}

Entry* PhysicsWorld::Impl::find(const GameObject& object) {
    auto it = by_object.find(&object);
    return it == by_object.end() ? nullptr : it->second;
}

// The entry goes at the next refresh, with every other dropped one: a scene of thousands of
// colliders torn down one by one must not search the list for each.
void PhysicsWorld::Impl::drop_if_empty(Entry& entry) {
    if (!entry.colliders.empty() || !entry.rigidbodies.empty()) return;
    teardown(entry);
    by_object.erase(entry.object);
    entry.object = nullptr;
    live_stale = true;
}

void PhysicsWorld::Impl::refresh(bool look_for_changes) {
    if (live_stale)
        entries.erase(std::remove_if(entries.begin(), entries.end(), [](const auto& e) { return !e->object; }),
                      entries.end());
    if (any_dirty)
        for (auto& entry : entries)
            if (entry->dirty) build(*entry);
    any_dirty = false;
    if (live_stale) {
        live.clear();
        for (auto& entry : entries)
            if (!entry->settled) live.push_back(entry.get());
        live_stale = false;
    }
    if (!look_for_changes) return;
    for (Entry* entry : live) {
        for (std::size_t i = 0; i < entry->colliders.size() && !entry->dirty; ++i)
            entry->dirty = !unchanged(entry->built[i], *entry->colliders[i]);
        if (entry->dirty) build(*entry);
    }
}

void PhysicsWorld::Impl::build(Entry& entry) {
    teardown(entry);
    entry.dirty = false;
    const bool was_settled = entry.settled;
    entry.settled = entry.rigidbodies.empty() && !entry.colliders.empty() &&
                    std::all_of(entry.colliders.begin(), entry.colliders.end(),
                                [](const Collider* c) { return c->is_static && !c->is_trigger; });
    live_stale = live_stale || entry.settled != was_settled;
    entry.built.clear();
    for (Collider* c : entry.colliders) entry.built.push_back(params_of(*c));

    entry.pose.update(*entry.object);
    const Pose& pose = entry.pose.pose();
    Rigidbody* rigidbody = entry.rigidbody();
    const std::string& name = entry.object->name();
    std::vector<Collider*> solids, convex_triggers;
    for (Collider* c : entry.colliders) {
        if (c->shape == ColliderShape::mesh) {
            if (const std::string fault = mesh_fault(*c); !fault.empty()) {
                log_line("Collider on " + name + ": mesh left out, " + fault);
                continue;
            }
            if (rigidbody && !c->is_trigger) {
                log_line("Collider on " + name + ": a triangle mesh is static only; left out of the Rigidbody's body");
                continue;
            }
        }
        if (c->is_trigger) {
            add_piece(entry, *c, pose);
            if (c->shape != ColliderShape::mesh) convex_triggers.push_back(c);
        } else if (rigidbody) {
            solids.push_back(c);
        } else {
            add_piece(entry, *c, pose);
        }
    }
    if (entry.settled)
        for (auto& piece : entry.pieces) piece->object->forceActivationState(ISLAND_SLEEPING);
    if (!rigidbody) return;
    const bool solid = !solids.empty();
    const std::vector<Collider*>& shaped = solid ? solids : convex_triggers;
    if (!shaped.empty()) add_body(entry, *rigidbody, shaped, solid, pose);
}

/// A piece sits where its object is, moved by its shape's centre.
void place(Piece& piece, const Pose& pose) {
    Shape& s = *piece.shape;
    apply_scale(s, pose.scale);
    btTransform at = bt(pose);
    if (s.kind != ColliderShape::mesh) at.setOrigin(bt(pose.position + pose.rotation * (s.center * pose.scale)));
    piece.object->setWorldTransform(at);
}

void PhysicsWorld::Impl::add_piece(Entry& entry, Collider& collider, const Pose& pose) {
    auto piece = std::make_unique<Piece>();
    piece->collider = &collider;
    piece->trigger = collider.is_trigger;
    piece->shape = make_shape(collider);
    piece->object = std::make_unique<btCollisionObject>();
    btCollisionObject& object = *piece->object;
    if (piece->trigger) {
        object.setCollisionFlags(object.getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    } else {
        object.setFriction(collider.friction);
        object.setRestitution(collider.bounciness);
    }
    object.setCollisionShape(piece->shape->shape.get());
    object.setUserIndex(piece_kind);
    object.setUserPointer(piece.get());
    place(*piece, pose);
    world.addCollisionObject(&object, piece->trigger ? trigger_group : static_group,
                             piece->trigger ? trigger_mask : static_mask);
    entry.pieces.push_back(std::move(piece));
}

void PhysicsWorld::Impl::add_body(Entry& entry, Rigidbody& rigidbody, const std::vector<Collider*>& shaped,
                                  bool solid, const Pose& pose) {
    auto body = std::make_unique<Body>();
    body->colliders = shaped;
    body->solid = solid;
    for (Collider* c : shaped) body->shapes.push_back(make_shape(*c));
    btCollisionShape* shape = body->shapes.front()->shape.get();
    if (shaped.size() > 1 || shaped.front()->center != glm::vec3(0.0f)) {
        body->compound = std::make_unique<btCompoundShape>(true, static_cast<int>(shaped.size()));
        for (auto& s : body->shapes)
            body->compound->addChildShape(btTransform(btQuaternion::getIdentity(), bt(s->center)), s->shape.get());
        shape = body->compound.get();
    }
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, shape);
    info.m_startWorldTransform = bt(pose);
    body->rigid = std::make_unique<btRigidBody>(info);
    body->rigid->setUserIndex(body_kind);
    body->rigid->setUserPointer(body.get());
    // One body, one surface: its first collider's.
    body->rigid->setFriction(shaped.front()->friction);
    body->rigid->setRestitution(shaped.front()->bounciness);
    if (rigidbody.continuous_collision) {
        // Swept as a ball somewhat smaller than the body's narrowest side, once a step moves it
        // further than that ball's radius.
        btVector3 low, high;
        shape->getAabb(btTransform::getIdentity(), low, high);
        const btVector3 extent = high - low;
        const float narrowest = std::min({extent.x(), extent.y(), extent.z()});
        body->rigid->setCcdMotionThreshold(narrowest * 0.25f);
        body->rigid->setCcdSweptSphereRadius(narrowest * 0.4f);
    }
    if (!solid)
        body->rigid->setCollisionFlags(body->rigid->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    scale_body(*body, pose.scale);

    body->kinematic = rigidbody.is_kinematic;
    body->mass = rigidbody.mass;
    if (body->kinematic) {
        body->rigid->setCollisionFlags(body->rigid->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    } else {
        set_mass(*body);
        body->rigid->setLinearVelocity(bt(rigidbody.velocity));
        body->rigid->setAngularVelocity(bt(rigidbody.angular_velocity));
    }
    const Transform& t = entry.object->transform();
    body->written_position = t.local_position;
    body->written_rotation = t.local_rotation;
    body->written_velocity = rigidbody.velocity;
    body->written_angular = rigidbody.angular_velocity;
    insert(*body);
    entry.body = std::move(body);
}

void PhysicsWorld::Impl::teardown(Entry& entry) {
    if (entry.body) world.removeRigidBody(entry.body->rigid.get());
    entry.body.reset();
    for (auto& piece : entry.pieces) world.removeCollisionObject(piece->object.get());
    entry.pieces.clear();
}

// Bodies never sleep: game code may push, move or release them at any step.
void PhysicsWorld::Impl::insert(Body& body) {
    const int group = !body.solid ? 0 : body.kinematic ? kinematic_group : dynamic_group;
    const int mask = !body.solid ? 0 : body.kinematic ? kinematic_mask : dynamic_mask;
    world.addRigidBody(body.rigid.get(), group, mask);
    body.rigid->forceActivationState(DISABLE_DEACTIVATION);
}

void PhysicsWorld::Impl::set_mass(Body& body) {
    btVector3 inertia(0.0f, 0.0f, 0.0f);
    body.rigid->getCollisionShape()->calculateLocalInertia(body.mass, inertia);
    body.rigid->setMassProps(body.mass, inertia);
    body.rigid->updateInertiaTensor();
}

void PhysicsWorld::Impl::scale_body(Body& body, glm::vec3 scale) {
    if (scale == body.scale) return;
    body.scale = scale;
    for (auto& s : body.shapes) apply_scale(*s, scale);
    if (!body.compound) return;
    for (std::size_t i = 0; i < body.shapes.size(); ++i) {
        const btTransform at(btQuaternion::getIdentity(), bt(body.shapes[i]->center * scale));
        body.compound->updateChildTransform(static_cast<int>(i), at, false);
    }
    body.compound->recalculateLocalAabb();
}

// The body stays in the world while it changes kind, and so keeps its broadphase pairs: a body
// frozen inside a trigger stays in it. Kinematic bodies meet triggers as dynamic ones do.
void PhysicsWorld::Impl::switch_kind(Body& body, Rigidbody& rigidbody, const Pose& pose) {
    body.kinematic = rigidbody.is_kinematic;
    btRigidBody& rigid = *body.rigid;
    // Either way the body starts from its object's pose, at rest.
    rigid.setWorldTransform(bt(pose));
    rigid.setInterpolationWorldTransform(bt(pose));
    rigid.setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
    rigid.setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
    rigid.setInterpolationLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
    rigid.setInterpolationAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
    rigid.clearForces();
    if (body.kinematic) {
        rigid.setMassProps(0.0f, btVector3(0.0f, 0.0f, 0.0f));
        rigid.setCollisionFlags(rigid.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // A held body reads as standing; a velocity set while it is held applies on release.
        rigidbody.velocity = body.written_velocity = glm::vec3(0.0f);
        rigidbody.angular_velocity = body.written_angular = glm::vec3(0.0f);
    } else {
        rigid.setCollisionFlags(rigid.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        body.mass = rigidbody.mass;
        set_mass(body);
    }
    const Transform& t = rigidbody.transform();
    body.written_position = t.local_position;
    body.written_rotation = t.local_rotation;
    if (btBroadphaseProxy* proxy = rigid.getBroadphaseHandle(); proxy && body.solid) {
        proxy->m_collisionFilterGroup = body.kinematic ? kinematic_group : dynamic_group;
        proxy->m_collisionFilterMask = body.kinematic ? kinematic_mask : dynamic_mask;
    }
    rigid.forceActivationState(DISABLE_DEACTIVATION);
}

void PhysicsWorld::Impl::sync(Entry& entry) {
    if (entry.pieces.empty() && !entry.body) return;
    const bool moved = entry.pose.update(*entry.object);
    const Pose& pose = entry.pose.pose();
    for (auto& piece : entry.pieces) {
        if (moved) place(*piece, pose);
        // A piece that stands still sleeps, so that Bullet leaves its bounds alone; its pairs
        // are with bodies, which never sleep, and are measured all the same.
        piece->object->forceActivationState(moved || piece->fresh ? ACTIVE_TAG : ISLAND_SLEEPING);
        piece->fresh = false;
    }
    if (!entry.body) return;

    Body& body = *entry.body;
    Rigidbody& rigidbody = *entry.rigidbody();
    btRigidBody& rigid = *body.rigid;
    if (rigidbody.is_kinematic != body.kinematic) switch_kind(body, rigidbody, pose);
    if (pose.scale != body.scale) {
        scale_body(body, pose.scale);
        if (!body.kinematic) set_mass(body);
    }
    if (body.kinematic) {
        // Bullet derives the velocity it pushes others with from the pose's change.
        if (moved) rigid.setWorldTransform(bt(pose));
        return;
    }
    if (rigidbody.mass != body.mass) {
        body.mass = rigidbody.mass;
        set_mass(body);
    }
    const Transform& t = entry.object->transform();
    if (t.local_position != body.written_position || t.local_rotation != body.written_rotation) {
        rigid.setWorldTransform(bt(pose));
        rigid.setInterpolationWorldTransform(bt(pose));
        rigid.updateInertiaTensor();
        body.written_position = t.local_position;
        body.written_rotation = t.local_rotation;
    }
    if (rigidbody.velocity != body.written_velocity) {
        rigid.setLinearVelocity(bt(rigidbody.velocity));
        body.written_velocity = rigidbody.velocity;
    }
    if (rigidbody.angular_velocity != body.written_angular) {
        rigid.setAngularVelocity(bt(rigidbody.angular_velocity));
        body.written_angular = rigidbody.angular_velocity;
    }
    rigid.setGravity(btVector3(0.0f, rigidbody.use_gravity ? gravity : 0.0f, 0.0f));
    body.before = rigid.getWorldTransform();
}

void PhysicsWorld::Impl::write_back(Entry& entry) {
    if (!entry.body || entry.body->kinematic) return;
    Body& body = *entry.body;
    Rigidbody& rigidbody = *entry.rigidbody();
    const btTransform& now = body.rigid->getWorldTransform();
    if (moved(body.before, now)) {
        carried.push_back(entry.object);
        Transform& t = entry.object->transform();
        t.set_position(from_bt(now.getOrigin()));
        t.set_rotation(from_bt(now.getRotation()));
        body.written_position = t.local_position;
        body.written_rotation = t.local_rotation;
    }
    rigidbody.velocity = body.written_velocity = from_bt(body.rigid->getLinearVelocity());
    rigidbody.angular_velocity = body.written_angular = from_bt(body.rigid->getAngularVelocity());
    // Its bounds moved with it, for the queries made before the next step.
    world.updateSingleAabb(body.rigid.get());
}

// --- contacts ------------------------------------------------------------------------------------

// Triggers that ride on a body the step moved (on its object or below it) go where it went, so
// that contacts are measured where everything stands after the step, as game code then finds it.
void PhysicsWorld::Impl::follow_bodies(Entry& entry) {
    if (carried.empty() || entry.pieces.empty()) return;
    bool riding = false;
    for (const GameObject* o = entry.object; o && !riding; o = o->parent())
        riding = std::find(carried.begin(), carried.end(), o) != carried.end();
    if (!riding || !entry.pose.update(*entry.object)) return;
    for (auto& piece : entry.pieces) {
        if (!piece->trigger) continue;
        place(*piece, entry.pose.pose());
        world.updateSingleAabb(piece->object.get());
    }
}

// The broadphase's pairs, kept up to date as bounds move: only its filters' pairs are there, a
// trigger beside a dynamic or kinematic body. A pair may outlast its bounds' overlap by a few
// steps, hence the bounds test first.
void PhysicsWorld::Impl::measure_triggers() {
    btBroadphasePairArray& pairs = world.getPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        const btBroadphaseProxy& p = *pairs[i].m_pProxy0;
        const btBroadphaseProxy& q = *pairs[i].m_pProxy1;
        const auto& first = *static_cast<const btCollisionObject*>(p.m_clientObject);
        const auto& second = *static_cast<const btCollisionObject*>(q.m_clientObject);
        const bool first_trigger = is_trigger(first);
        if (first_trigger == is_trigger(second)) continue;
        const btCollisionObject& trigger = first_trigger ? first : second;
        const btCollisionObject& other = first_trigger ? second : first;
        if (other.getUserIndex() != body_kind || !TestAabbAgainstAabb2(p.m_aabbMin, p.m_aabbMax, q.m_aabbMin, q.m_aabbMax))
            continue;
        measure(*static_cast<const Piece*>(trigger.getUserPointer()), *static_cast<const Body*>(other.getUserPointer()));
    }
}

void PhysicsWorld::Impl::measure(const Piece& trigger, const Body& body) {
    Collider& volume = *trigger.collider;
    if (&volume.game_object() == &body.colliders.front()->game_object()) return;
    const btCollisionShape& shape = *trigger.shape->shape;
    const btTransform& at = trigger.object->getWorldTransform();
    const btTransform& body_at = body.rigid->getWorldTransform();
    for (std::size_t i = 0; i < body.colliders.size(); ++i) {
        const auto& part = static_cast<const btConvexShape&>(*body.shapes[i]->shape);
        const btTransform part_at =
            body.compound ? body_at * body.compound->getChildTransform(static_cast<int>(i)) : body_at;
        if (!physics_detail::shapes_touch(shape, at, part, part_at)) continue;
        Collider& solid = *body.colliders[i];
        contacts.touching(volume.registration_, volume, solid.registration_, solid);
    }
}

// --- the public face -----------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::step(float seconds) {
    Impl& w = *impl_;
    w.refresh(true);
    for (Entry* entry : w.live) w.sync(*entry);
    w.stepping = true;
    w.world.stepSimulation(seconds, 0);  // no sub-steps: exactly one Bullet step of `seconds`
    w.stepping = false;
    w.carried.clear();
    for (Entry* entry : w.live) w.write_back(*entry);
    for (Entry* entry : w.live) w.follow_bodies(*entry);
    w.measure_triggers();
    w.contacts.hand_out();
}

std::size_t PhysicsWorld::contact_count() const { return impl_->contacts.size(); }

std::optional<RayHit> PhysicsWorld::raycast(glm::vec3 from, glm::vec3 to, bool include_triggers,
                                            const Rigidbody* ignore) {
    if (from == to) return std::nullopt;
    if (!impl_->stepping) impl_->refresh(false);
    const btCollisionObject* skip = ignore ? body_of(*ignore) : nullptr;
    RayCast ray(bt(from), bt(to), include_triggers, skip);
    impl_->broadphase.rayTest(ray.from, ray.to, ray);
    if (!ray.hit_object) return std::nullopt;
    Collider* collider = collider_at(*ray.hit_object, ray.hit_child);
    if (!collider) return std::nullopt;
    const glm::vec3 point = from + (to - from) * ray.fraction;
    return RayHit{point, from_bt(ray.hit_normal), glm::length(point - from), collider};
}

btDiscreteDynamicsWorld& PhysicsWorld::bullet() { return impl_->world; }

btRigidBody* PhysicsWorld::body_of(const Rigidbody& body) {
    if (!impl_->stepping) impl_->refresh(false);
    Entry* entry = impl_->find(body.game_object());
    if (!entry || !entry->body || entry->rigidbody() != &body) return nullptr;
    return entry->body->rigid.get();
}

// --- registration --------------------------------------------------------------------------------

void PhysicsWorld::add(Collider& collider) {
    Entry& entry = impl_->entry_for(collider.game_object());
    if (std::find(entry.colliders.begin(), entry.colliders.end(), &collider) != entry.colliders.end()) return;
    entry.colliders.push_back(&collider);
    if (collider.registration_ == 0) collider.registration_ = ++impl_->registrations;
    entry.dirty = impl_->any_dirty = true;
}

void PhysicsWorld::remove(Collider& collider) {
    Entry* entry = impl_->find(collider.game_object());
    if (!entry) return;
    auto it = std::find(entry->colliders.begin(), entry->colliders.end(), &collider);
    if (it == entry->colliders.end()) return;
    entry->colliders.erase(it);
    // At once, so that no Bullet object outlives the collider it names.
    impl_->teardown(*entry);
    entry->dirty = impl_->any_dirty = true;
    impl_->drop_if_empty(*entry);
}

void PhysicsWorld::add(Rigidbody& body) {
    Entry& entry = impl_->entry_for(body.game_object());
    if (std::find(entry.rigidbodies.begin(), entry.rigidbodies.end(), &body) != entry.rigidbodies.end()) return;
    entry.rigidbodies.push_back(&body);
    entry.dirty = impl_->any_dirty = true;
}

void PhysicsWorld::remove(Rigidbody& body) {
    Entry* entry = impl_->find(body.game_object());
    if (!entry) return;
    auto it = std::find(entry->rigidbodies.begin(), entry->rigidbodies.end(), &body);
    if (it == entry->rigidbodies.end()) return;
    entry->rigidbodies.erase(it);
    impl_->teardown(*entry);
    entry->dirty = impl_->any_dirty = true;
    impl_->drop_if_empty(*entry);
}

}  // namespace engine
