#include "engine/physics/wheeled_vehicle.hpp"

#include <btBulletDynamicsCommon.h>

#include "engine/core/core.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/collider.hpp"

namespace engine {

/// The vehicle's hold on Bullet: the world's action that drives it, the wheels' ray caster, and
/// Bullet's vehicle on the body it was last built for. The body is looked up at every step, as
/// the physics world rebuilds bodies whose colliders change.
struct WheeledVehicle::Rig : btActionInterface, btVehicleRaycaster {
    explicit Rig(WheeledVehicle& owner) : owner(owner) {}

    void updateAction(btCollisionWorld*, btScalar seconds) override { owner.drive(seconds); }
    void debugDraw(btIDebugDraw*) override {}

    /// A wheel stands on any solid collider but its own body's; triggers are no ground.
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        const glm::vec3 start{from.x(), from.y(), from.z()}, end{to.x(), to.y(), to.z()};
        const auto hit = owner.core().service<PhysicsWorld>().raycast(start, end, false, body);
        if (!hit) return nullptr;
        result.m_hitPointInWorld = btVector3(hit->point.x, hit->point.y, hit->point.z);
        result.m_hitNormalInWorld = btVector3(hit->normal.x, hit->normal.y, hit->normal.z);
        result.m_distFraction = hit->distance / glm::length(end - start);
        return hit->collider;
    }

    const btWheelInfo* wheel(std::size_t index) const {
        if (!vehicle || index >= static_cast<std::size_t>(vehicle->getNumWheels())) return nullptr;
        return &vehicle->getWheelInfo(static_cast<int>(index));
    }

    WheeledVehicle& owner;
    const Rigidbody* body = nullptr;
    btRigidBody* chassis = nullptr;
    std::unique_ptr<btRaycastVehicle> vehicle;
};

WheeledVehicle::WheeledVehicle() : rig_(std::make_unique<Rig>(*this)) {}

WheeledVehicle::~WheeledVehicle() = default;

void WheeledVehicle::on_enable() { core().service<PhysicsWorld>().bullet().addAction(rig_.get()); }

void WheeledVehicle::on_disable() { core().service<PhysicsWorld>().bullet().removeAction(rig_.get()); }

void WheeledVehicle::drive(float seconds) {
    auto* body = game_object().get_component<Rigidbody>();
    btRigidBody* chassis = body ? core().service<PhysicsWorld>().body_of(*body) : nullptr;
    // A kinematic body is held by its transform: the wheels wait as they are.
    if (!chassis || chassis->isStaticOrKinematicObject()) return;
    rig_->body = body;

    const int count = static_cast<int>(wheels.size());
    if (chassis != rig_->chassis || !rig_->vehicle || rig_->vehicle->getNumWheels() != count) {
        btRaycastVehicle::btVehicleTuning tuning;
        auto vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis, rig_.get());
        vehicle->setCoordinateSystem(0, 1, 2);
        for (const Wheel& w : wheels)
            vehicle->addWheel(btVector3(w.connection.x, w.connection.y, w.connection.z), btVector3(0.0f, -1.0f, 0.0f),
                              btVector3(-1.0f, 0.0f, 0.0f), suspension_rest_length, wheel_radius, tuning, w.steered);
        // A body rebuilt under the same wheels rides on with their suspension and spin.
        if (rig_->vehicle && rig_->vehicle->getNumWheels() == count)
            for (int i = 0; i < count; ++i) vehicle->m_wheelInfo[i] = rig_->vehicle->m_wheelInfo[i];
        rig_->vehicle = std::move(vehicle);
        rig_->chassis = chassis;
    }

    for (int i = 0; i < count; ++i) {
        const Wheel& w = wheels[static_cast<std::size_t>(i)];
        btWheelInfo& info = rig_->vehicle->m_wheelInfo[i];
        info.m_chassisConnectionPointCS = btVector3(w.connection.x, w.connection.y, w.connection.z);
        info.m_wheelsRadius = wheel_radius;
        info.m_suspensionRestLength1 = suspension_rest_length;
        // The wheel may rise up to its connection point and no further (Bullet's default is 5 m).
        info.m_maxSuspensionTravelCm = suspension_rest_length * 100.0f;
        info.m_suspensionStiffness = suspension_stiffness;
        info.m_wheelsDampingRelaxation = damping_relaxation;
        info.m_wheelsDampingCompression = damping_compression;
        info.m_frictionSlip = friction_slip;
        info.m_rollInfluence = roll_influence;
        info.m_maxSuspensionForce = max_suspension_force;
        info.m_bIsFrontWheel = w.steered;
        info.m_steering = w.steered ? steering_ : 0.0f;
        info.m_engineForce = w.driven ? engine_force_ : 0.0f;
        // Bullet takes the brake as the most impulse a wheel may take in one step.
        info.m_brake = brake_ * seconds;
    }
    rig_->vehicle->updateVehicle(seconds);
}

float WheeledVehicle::forward_speed_kmh() const {
    const auto* body = game_object().get_component<Rigidbody>();
    if (!body || body->is_kinematic) return 0.0f;
    return glm::dot(body->velocity, transform().forward()) * 3.6f;
}

float WheeledVehicle::wheel_rotation(std::size_t index) const {
    const btWheelInfo* info = rig_->wheel(index);
    return info ? info->m_rotation : 0.0f;
}

float WheeledVehicle::wheel_steering(std::size_t index) const {
    const btWheelInfo* info = rig_->wheel(index);
    return info ? info->m_steering : 0.0f;
}

bool WheeledVehicle::wheel_on_ground(std::size_t index) const {
    const btWheelInfo* info = rig_->wheel(index);
    return info && info->m_raycastInfo.m_isInContact;
}

}  // namespace engine
