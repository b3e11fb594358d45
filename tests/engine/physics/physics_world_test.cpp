// The Bullet world behind the colliders and bodies: gravity and rest, kinematic bodies and the
// switch between kinds, game code moving dynamic bodies, the trigger shapes, triggers riding on
// moving bodies, and ray casts.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "tests/engine/recorder.hpp"
#include "tests/support/near.hpp"

namespace {

using engine::Collider;
using engine::ColliderShape;
using engine::GameObject;
using engine::Rigidbody;
using engine_test::Journal;
using engine_test::Recorder;
using test_support::near;

/// A static floor whose top is y = 0.
Collider& add_ground(engine::Engine& e) {
    auto& ground = e.create_object("Ground").add_component<Collider>();
    // One metre thick and centred half a metre down, it spans y = -1 to 0. Its sides reach 100 m
    // from the origin.
    ground.center = {0.0f, -0.5f, 0.0f};
    ground.size = {200.0f, 1.0f, 200.0f};
    return ground;
}

/// A dynamic one-metre cube at `where`.
Rigidbody& add_cube(engine::Engine& e, const std::string& name, glm::vec3 where, float mass = 10.0f) {
    auto& cube = e.create_object(name);
    cube.transform().local_position = where;
    // The collider keeps its default box, centred on the object, so a cube at rest on the ground
    // has its position at y = 0.5.
    cube.add_component<Collider>();
    auto& body = cube.add_component<Rigidbody>();
    body.mass = mass;
    return body;
}

void run_for(engine::Engine& engine, double seconds) {
    // Whole frames are run, so the end may be overshot by part of a frame. The 1e-9 in the loop
    // absorbs rounding in the summed time: a clock a hair short of the end would otherwise cost
    // one more frame.
    const double until = engine.clock().time() + seconds;
    while (engine.clock().time() < until - 1e-9) engine.frame();
}

/// A frame of exactly one fixed step.
void one_step(engine::Engine& engine) { engine.frame(engine::Clock::fixed_step); }

TEST(PhysicsWorld, ABoxFallsOntoTheGroundAndComesToRestWhileABodyOfTriggersFallsThrough) {
    Journal journal;
    engine::Engine engine;
    engine_test::load_single_scene(engine, [&](engine::Engine& e) {
        // The recorder sits on the ground so that a trigger event sent to the static side would
        // show in the journal.
        add_ground(e).game_object().add_component<Recorder>(journal);
        add_cube(e, "Box", {0.0f, 5.0f, 0.0f});
        auto& ghost = add_cube(e, "Ghost", {3.0f, 5.0f, 0.0f}).game_object();
        // Its only collider becomes a trigger, so the body has nothing solid left and nothing to
        // land on the floor with.
        ghost.get_component<Collider>()->is_trigger = true;
    });
    auto& box = *engine.find("Box");
    auto& ghost = *engine.find("Ghost");

    // Each fixed step is one Bullet step: after n of them the speed is n·g·dt and the drop
    // n(n+1)/2·g·dt², as semi-implicit Euler has it.
    const int n = 25;
    for (int i = 0; i < n; ++i) one_step(engine);
    const float dt = static_cast<float>(engine::Clock::fixed_step);
    // With steps of 0.02 s, 25 of them make 4.905 m/s and a drop of 325 · 9.81 · 0.0004 = 1.275 m.
    // The box is then near y = 3.72, still clear of the ground, so no contact disturbs the sums.
    EXPECT_NEAR(box.get_component<Rigidbody>()->velocity.y, -n * 9.81f * dt, 1e-3f);
    EXPECT_NEAR(box.transform().position().y, 5.0f - n * (n + 1) / 2 * 9.81f * dt * dt, 1e-3f);

    // The box needs a little under a second in all to fall its 4.5 m, which leaves about two
    // seconds to settle. The ghost, falling for three seconds, is some 44 m down.
    run_for(engine, 2.5);
    EXPECT_TRUE(near(box.transform().position(), {0.0f, 0.5f, 0.0f}, 0.01f));
    EXPECT_LT(glm::length(box.get_component<Rigidbody>()->velocity), 0.01f);
    EXPECT_LT(ghost.transform().position().y, -10.0f);
    // A trigger meets bodies, not static geometry: the ground hears nothing of it.
    EXPECT_TRUE(engine_test::only(journal, {"enter", "stay", "exit"}).empty());
}

/// Pushes its body along +X at a set speed before every step.
class Pusher : public engine::Component {
public:
    // Only x is written, again before each step, so the wall cannot stop the push by taking the
    // speed away once. The other axes are left to the simulation.
    void fixed_update() override { game_object().get_component<Rigidbody>()->velocity.x = 4.0f; }
};

TEST(PhysicsWorld, AKinematicBodyHoldsItsPoseExactlyAgainstADynamicBodyPushingIt) {
    engine::Engine engine;
    const glm::vec3 at{0.3f, 0.7f, -0.2f};
    const glm::quat turn = test_support::about(10.0f, {0.0f, 1.0f, 0.0f});
    engine_test::load_single_scene(engine, [&](engine::Engine& e) {
        auto& wall = e.create_object("Wall");
        wall.transform().local_position = at;
        wall.transform().local_rotation = turn;
        // The wall stands off the round numbers and is turned by 10 degrees, so that a pose passed
        // through the physics and written back would be likely to show a rounding difference.
        wall.add_component<Rigidbody>().is_kinematic = true;
        wall.add_component<Collider>().size = {1.0f, 3.0f, 4.0f};
        auto& pusher = add_cube(e, "Pusher", {-3.0f, 0.7f, 0.0f}, 500.0f);
        // There is no ground in this scene; without gravity the pusher stays at the wall's height.
        pusher.use_gravity = false;
        pusher.game_object().add_component<Pusher>();
    });
    run_for(engine, 3.0);
    const auto& wall = engine.find("Wall")->transform();
    // Compared with exact equality on purpose: a kinematic body's pose belongs to the transform,
    // and not even a last-bit change is accepted.
    EXPECT_EQ(wall.local_position, at);
    EXPECT_EQ(wall.local_rotation, turn);
    // The pusher was stopped at the wall's face, not let through.
    EXPECT_LT(engine.find("Pusher")->transform().position().x, at.x - 0.9f);
    // Half the wall and half the cube put the centres about 1 m apart, and the wall's turn shifts
    // that by some centimetres, hence the range of 0.9 to 1.4 m. At 4 m/s the pusher arrives in
    // well under a second and leans on the wall for the rest of the three.
    EXPECT_GT(engine.find("Pusher")->transform().position().x, at.x - 1.4f);
}

TEST(PhysicsWorld, AFrozenBodyHoldsItsPoseAndIsReleasedAtRestWithoutAJump) {
    engine::Engine engine;
    engine_test::load_single_scene(engine, [](engine::Engine& e) {
        auto& cube = add_cube(e, "Cube", {0.0f, 50.0f, 0.0f});
        // Both spin and sideways speed are given, so that anything kept through the freeze would
        // show on release.
        cube.angular_velocity = {0.0f, 2.0f, 1.0f};
        cube.velocity = {1.0f, 0.0f, 0.0f};
    });
    auto& cube = *engine.find("Cube");
    auto& body = *cube.get_component<Rigidbody>();
    run_for(engine, 0.5);

    body.is_kinematic = true;
    one_step(engine);
    // Read after a step with the flag set, so the pose compared is the one the body holds once the
    // switch has taken effect.
    const glm::vec3 held = cube.transform().local_position;
    const glm::quat held_turn = cube.transform().local_rotation;
    run_for(engine, 1.0);
    EXPECT_EQ(cube.transform().local_position, held);
    EXPECT_EQ(cube.transform().local_rotation, held_turn);
    // The speed from before the freeze is dropped, not stored for later.
    EXPECT_EQ(body.velocity, glm::vec3(0.0f));
    EXPECT_EQ(body.angular_velocity, glm::vec3(0.0f));

    body.is_kinematic = false;
    one_step(engine);
    // One step from rest: gravity's speed for one step, and hardly a move.
    const float dt = static_cast<float>(engine::Clock::fixed_step);
    EXPECT_TRUE(near(body.velocity, {0.0f, -9.81f * dt, 0.0f}, 1e-4f));
    EXPECT_TRUE(near(body.angular_velocity, glm::vec3(0.0f), 1e-6f));
    // One step from rest moves the cube 9.81 · 0.02² = 0.004 m down. Had the old sideways speed of
    // 1 m/s come back, x would be off by 0.02 m, far beyond the tolerance.
    EXPECT_TRUE(near(cube.transform().local_position, held - glm::vec3(0.0f, 9.81f * dt * dt, 0.0f), 1e-4f));
    EXPECT_TRUE(near(cube.transform().local_rotation, held_turn, 1e-6f));
}

TEST(PhysicsWorld, GameCodeMovesADynamicBodyByItsTransformAndSetsItsVelocity) {
    engine::Engine engine;
    engine_test::load_single_scene(engine, [](engine::Engine& e) {
        add_ground(e);
        add_cube(e, "Cube", {0.0f, 0.5f, 0.0f});
    });
    auto& cube = *engine.find("Cube");
    auto& body = *cube.get_component<Rigidbody>();
    run_for(engine, 0.5);

    // Placed at a spawn point: the body goes there and falls from there.
    cube.transform().local_position = {10.0f, 3.0f, -4.0f};
    cube.transform().local_rotation = test_support::about(90.0f, {0.0f, 1.0f, 0.0f});
    one_step(engine);
    // The step after the move already includes gravity, about 0.004 m, which the tolerance of 0.01
    // allows for. Had the body kept its old pose, the cube would be back near the origin.
    EXPECT_TRUE(near(cube.transform().local_position, {10.0f, 3.0f, -4.0f}, 0.01f));
    EXPECT_TRUE(near(cube.transform().local_rotation, test_support::about(90.0f, {0.0f, 1.0f, 0.0f})));
    // Falling 2.5 m takes about 0.7 s; the rest of the time lets it settle.
    run_for(engine, 2.0);
    EXPECT_TRUE(near(cube.transform().position(), {10.0f, 0.5f, -4.0f}, 0.02f));

    // Given a speed, it slides off with it.
    body.velocity = {0.0f, 0.0f, 3.0f};
    one_step(engine);
    // The slack leaves room for what friction with the ground takes in one step.
    EXPECT_NEAR(body.velocity.z, 3.0f, 0.1f);
    // One step of 0.02 s at 3 m/s is 0.06 m.
    EXPECT_NEAR(cube.transform().position().z, -4.0f + 3.0f * 0.02f, 0.01f);
}

// A probe that touches gives one enter and one contact; a near miss gives neither. The probe
// reaches 0.05 m each way. For "sphere corner" its nearest corner is at (0.75, 0.75), 1.06 m from
// the centre and outside the radius of 1. Scaled by 2 it is at (1.45, 1.45), 2.05 m against 2. The
// capsule's upper end is round about y = 1, and the corner (0.85, 1.85) is 1.2 m from there.
TEST(PhysicsWorld, TriggersOfEveryShapeReportWhatReallyOverlapsThemNotTheirBounds) {
    struct Case {
        const char* name;
        ColliderShape shape;
        glm::vec3 scale;
        glm::vec3 probe;
        bool touching;
    };
    // The probe is a 10 cm box; the misses lie inside the shape's bounds but outside the shape.
    const Case cases[] = {
        {"sphere", ColliderShape::sphere, glm::vec3(1.0f), {0.9f, 0.0f, 0.0f}, true},
        {"sphere corner", ColliderShape::sphere, glm::vec3(1.0f), {0.8f, 0.8f, 0.0f}, false},
        {"sphere scaled", ColliderShape::sphere, glm::vec3(2.0f), {1.9f, 0.0f, 0.0f}, true},
        {"sphere scaled, corner", ColliderShape::sphere, glm::vec3(2.0f), {1.5f, 1.5f, 0.0f}, false},
        {"capsule end", ColliderShape::capsule, glm::vec3(1.0f), {0.0f, 1.9f, 0.0f}, true},
        {"capsule corner", ColliderShape::capsule, glm::vec3(1.0f), {0.9f, 1.9f, 0.0f}, false},
        {"mesh", ColliderShape::mesh, glm::vec3(1.0f), {-0.5f, 0.0f, -0.5f}, true},
        {"mesh, past its edge", ColliderShape::mesh, glm::vec3(1.0f), {0.7f, 0.0f, 0.7f}, false},
        {"mesh, just above", ColliderShape::mesh, glm::vec3(1.0f), {-0.5f, 0.1f, -0.5f}, false},
    };
    for (const Case& c : cases) {
        Journal journal;
        engine::Engine engine;
        engine_test::load_single_scene(engine, [&](engine::Engine& e) {
            auto& volume = e.create_object("Volume");
            // The object's scale has to reach the shape: the probe at 1.9 touches only if the
            // radius of 1 has become 2.
            volume.transform().local_scale = c.scale;
            volume.add_component<Recorder>(journal);
            auto& trigger = volume.add_component<Collider>();
            trigger.is_trigger = true;
            trigger.shape = c.shape;
            trigger.radius = 1.0f;  // the capsule: 4 m long, its rounded ends 1 m round
            // The height includes both rounded ends, so the capsule ends at y = 2 and its straight
            // part runs from -1 to 1.
            trigger.height = 4.0f;
            // One triangle on the ground, its long edge across the diagonal x + z = 0.
            trigger.vertices = {{-1.0f, 0.0f, -1.0f}, {1.0f, 0.0f, -1.0f}, {-1.0f, 0.0f, 1.0f}};
            // The triangle is flat and has no thickness. The probe at (0.7, 0.7) lies beyond the
            // diagonal, and the one raised to y = 0.1 has its underside 0.05 m above the surface.
            trigger.indices = {0, 1, 2};
            auto& probe = e.create_object("Probe");
            probe.transform().local_position = c.probe;
            probe.add_component<Collider>().size = glm::vec3(0.1f);
            // The probe needs a body, since triggers do not report static colliders; being
            // kinematic, it stays where it was put.
            probe.add_component<Rigidbody>().is_kinematic = true;
        });
        engine.run_frames(2);
        EXPECT_EQ(engine_test::has(journal, "Volume:enter Probe"), c.touching) << c.name;
        EXPECT_EQ(engine.physics().contact_count(), c.touching ? 1u : 0u) << c.name;
    }
}

TEST(PhysicsWorld, ATriggerOnAChildRidesWithItsMovingBody) {
    Journal journal;
    engine::Engine engine;
    engine_test::load_single_scene(engine, [&](engine::Engine& e) {
        auto& bus = add_cube(e, "Bus", {0.0f, 0.0f, 0.0f}, 1000.0f);
        // Neither gravity nor a floor acts on the bus, so it goes straight along z at a constant
        // speed.
        bus.use_gravity = false;
        bus.velocity = {0.0f, 0.0f, 10.0f};
        // A sensor 3 m ahead and 2 m to the side, clear of the bus's own box.
        auto& sensor = bus.game_object().add_child("Sensor");
        sensor.transform().local_position = {2.0f, 0.0f, 3.0f};
        // The child has no Rigidbody of its own, so its collider belongs to the parent's body and
        // has to travel with it.
        sensor.add_component<Collider>().is_trigger = true;
        sensor.add_component<Recorder>(journal);
        // A car standing in the lane: triggers meet bodies.
        auto& post = e.create_object("Post");
        post.transform().local_position = {2.0f, 0.0f, 20.0f};
        post.add_component<Collider>();
        post.add_component<Rigidbody>().is_kinematic = true;
    });
    auto& bus = *engine.find("Bus");
    // A negative value means not met yet. The bus starts at 0 and drives toward +z, so a real
    // reading cannot be negative, and a meeting that does not happen fails the check below.
    float bus_z_at_enter = -1.0f;
    while (engine.clock().time() < 4.0 && bus_z_at_enter < 0.0f) {
        engine.frame();
        if (engine_test::has(journal, "Sensor:enter Post")) bus_z_at_enter = bus.transform().position().z;
    }
    // The sensor's front (bus + 3.5 m) meets the post's back (19.5 m); one frame is 0.29 m.
    EXPECT_NEAR(bus_z_at_enter, 16.0f, 0.6f);
    // The sensor's back leaves the post's front at bus z = 18, a fifth of a second after the
    // enter, so two seconds cover the exit and would show a repeated event.
    run_for(engine, 2.0);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Sensor:enter Post"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Sensor:exit Post"), 1);
    // A trigger reports and does not push: the bus keeps its speed through the overlap.
    EXPECT_NEAR(bus.get_component<Rigidbody>()->velocity.z, 10.0f, 1e-3f);
}

TEST(PhysicsWorld, ARayFindsTheFirstColliderItMeetsTriggersOnlyWhenAsked) {
    engine::Engine engine;
    engine_test::load_single_scene(engine, [](engine::Engine& e) {
        add_ground(e);
        auto& zone = e.create_object("Zone").add_component<Collider>();
        zone.is_trigger = true;
        // With the default size of one metre the zone's top is at y = 2.5, between the ray's start
        // and the ground.
        zone.center = {0.0f, 2.0f, 0.0f};
        auto& car = e.create_object("Car");
        car.transform().local_position = {5.0f, 0.0f, 0.0f};
        car.add_component<Rigidbody>().is_kinematic = true;
        car.add_component<Collider>().center = {0.0f, 0.5f, 0.0f};
        auto& roof = car.add_component<Collider>();
        roof.center = {0.0f, 1.5f, 1.0f};
        roof.size = {1.0f, 1.0f, 0.5f};
    });
    auto* ground = engine.find("Ground")->get_component<Collider>();
    // The two arguments are the ray's end points, not a start and a direction. The zone lies on
    // the way and is passed over, since triggers have not been asked for.
    auto hit = engine.physics().raycast({0.0f, 10.0f, 0.0f}, {0.0f, -10.0f, 0.0f});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, ground);
    EXPECT_TRUE(near(hit->point, glm::vec3(0.0f), 1e-3f));
    EXPECT_TRUE(near(hit->normal, {0.0f, 1.0f, 0.0f}, 1e-4f));
    EXPECT_NEAR(hit->distance, 10.0f, 1e-3f);

    hit = engine.physics().raycast({0.0f, 10.0f, 0.0f}, {0.0f, -10.0f, 0.0f}, true);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, engine.find("Zone")->get_component<Collider>());
    // From y = 10 down to the zone's top at 2.5.
    EXPECT_NEAR(hit->distance, 7.5f, 1e-3f);

    // The car's body is a compound of two boxes: the ray names the one it met.
    auto* car = engine.find("Car");
    hit = engine.physics().raycast({5.0f, 10.0f, 1.0f}, {5.0f, -10.0f, 1.0f});
    ASSERT_TRUE(hit);
    // Components are counted in the order they were added: the Rigidbody is 0, the car's box 1 and
    // the roof 2. At z = 1 the ray meets only the roof, which spans z = 0.75 to 1.25; at -0.3 it
    // meets only the box, which spans -0.5 to 0.5.
    EXPECT_EQ(hit->collider, &car->component(2));
    hit = engine.physics().raycast({5.0f, 10.0f, -0.3f}, {5.0f, -10.0f, -0.3f});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &car->component(1));
    // The ray ends 5 m above the ground, and what lies beyond its end does not count.
    EXPECT_FALSE(engine.physics().raycast({50.0f, 10.0f, 0.0f}, {50.0f, 5.0f, 0.0f}));
}

TEST(PhysicsWorld, AMeshOnABodyIsReportedAndLeftOutAndABrokenMeshToo) {
    // Opened before the scene is loaded, so that reports made during loading are caught too.
    engine::LogCapture log;
    engine::Engine engine;
    engine_test::load_single_scene(engine, [](engine::Engine& e) {
        auto& wreck = e.create_object("Wreck");
        wreck.add_component<Rigidbody>();
        auto& mesh = wreck.add_component<Collider>();
        mesh.shape = ColliderShape::mesh;
        mesh.vertices = {{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
        mesh.indices = {0, 1, 2};
        auto& torn = e.create_object("Torn").add_component<Collider>();
        torn.shape = ColliderShape::mesh;
        torn.vertices = mesh.vertices;
        // The vertices are the same good three as the wreck's, so the index 7, where only 0 to 2
        // exist, is the one thing wrong with this mesh.
        torn.indices = {0, 1, 7};
    });
    engine.run_frames(10);
    // Ten frames have passed and the count is still one: a collider that is left out is reported
    // once, not again at each step.
    EXPECT_EQ(log.count("Collider on Wreck: a triangle mesh is static only; left out of the Rigidbody's body"), 1);
    EXPECT_EQ(log.count("Collider on Torn: mesh left out, an index points past its vertices"), 1);
    // The mesh was the wreck's only collider, so with it left out there is no Bullet body for the
    // Rigidbody.
    EXPECT_EQ(engine.physics().body_of(*engine.find("Wreck")->get_component<Rigidbody>()), nullptr);
}

}  // namespace

namespace {

/// Counts its object's trigger enters and exits.
struct Counter : engine::Component {
    int enters = 0, exits = 0;
    bool freeze_on_enter = false;
    void on_trigger_enter(Collider&) override {
        ++enters;
        // Changes the kind of the body from inside the trigger callback. The object must carry a
        // Rigidbody, since the result of get_component is used unchecked.
        if (freeze_on_enter) game_object().get_component<Rigidbody>()->is_kinematic = true;
    }
    void on_trigger_exit(Collider&) override { ++exits; }
};

}  // namespace

// A bus put forward 2 m a frame (two fixed steps) through a station that freezes it when it
// arrives: one enter, one exit, however its body is held.
TEST(PhysicsWorld, ABodyMovedByItsTransformThroughATriggerEntersOnceAndLeavesOnce) {
    // When the bus is kinematic from the start, the freeze changes nothing. Otherwise it turns a
    // dynamic body kinematic in the middle of an overlap; if that broke the contact and made it
    // anew, a second enter or an early exit would be counted.
    for (bool kinematic_from_start : {false, true}) {
        SCOPED_TRACE(kinematic_from_start ? "kinematic" : "frozen on arrival");
        engine::Engine engine;
        engine_test::load_single_scene(engine, [&](engine::Engine& e) {
            add_ground(e);
            auto& station = e.create_object("Station");
            station.transform().local_position = {0.0f, 1.5f, 20.0f};
            auto& box = station.add_component<Collider>();
            box.is_trigger = true;
            // Along z the station spans 17 to 23 and the bus reaches 5 m each way, so they overlap
            // for bus positions between 12 and 28.
            box.size = {8.0f, 3.0f, 6.0f};
            auto& bus = e.create_object("Bus");
            auto& body = bus.add_component<Collider>();
            // The bus's underside is at 1.9 - 1.5 = 0.4 m, clear of the ground, so a dynamic bus
            // is not slowed or tipped by rubbing on it.
            body.center = {0.0f, 1.9f, 0.0f};
            body.size = {2.5f, 3.0f, 10.0f};
            bus.add_component<Rigidbody>().is_kinematic = kinematic_from_start;
            bus.get_component<Rigidbody>()->use_gravity = false;
            bus.add_component<Counter>().freeze_on_enter = true;
        });
        auto& bus = *engine.find("Bus");
        // The drive starts well short of the station and ends well past it, so both the enter and
        // the exit fall within the loop. Steps of 2 are exact in a float, and the last pass is at
        // z = 40.
        for (float z = 0.0f; z <= 40.0f; z += 2.0f) {
            // The transform is set before each frame, and the bus stays in place for both fixed
            // steps of that frame; the overlap therefore lasts many steps but must still count as
            // one.
            bus.transform().set_position({0.0f, 0.0f, z});
            engine.frame(2 * engine::Clock::fixed_step);
        }
        EXPECT_EQ(bus.get_component<Counter>()->enters, 1);
        EXPECT_EQ(bus.get_component<Counter>()->exits, 1);
    }
}

namespace {

// Whether a point lies inside a collider: boxes, spheres and capsules by their shape, a closed
// mesh (two boxes of a town, one of them turned) by the crossings of a ray straight up.
TEST(ColliderContains, EachShapeHoldsThePointsInsideItAndNoOthers) {
    engine::Engine e;
    engine_test::load_single_scene(e, [](engine::Engine& s) {
        auto& box = s.create_object("Box");
        box.transform().local_position = {10.0f, 0.0f, 0.0f};
        box.transform().local_rotation = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));
        box.add_component<Collider>().size = {2.0f, 2.0f, 4.0f};
        auto& ball = s.create_object("Ball").add_component<Collider>();
        ball.shape = ColliderShape::sphere;
        ball.center = {-10.0f, 0.0f, 0.0f};
        ball.radius = 1.0f;
        auto& pill = s.create_object("Pill").add_component<Collider>();
        pill.shape = ColliderShape::capsule;
        pill.center = {0.0f, 0.0f, 10.0f};
        pill.radius = 0.5f;
        pill.height = 4.0f;
        auto& town = s.create_object("Town").add_component<Collider>();
        town.shape = ColliderShape::mesh;
        // Two boxes standing on the ground, 4 x 6 x 4 at x = 0 and 2 x 3 x 2 at x = 8.
        for (const auto& [middle, half] : {std::pair{glm::vec3(0, 0, -20), glm::vec3(2, 6, 2)},
                                           std::pair{glm::vec3(8, 0, -20), glm::vec3(1, 3, 1)}}) {
            const auto first = static_cast<std::uint32_t>(town.vertices.size());
            for (float y : {0.0f, half.y})
                for (glm::vec2 c : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)})
                    town.vertices.push_back(middle + glm::vec3(c.x * half.x, y, c.y * half.z));
            auto quad = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
                town.indices.insert(town.indices.end(), {first + a, first + b, first + c, first + a, first + c, first + d});
            };
            quad(4, 5, 6, 7);
            quad(0, 3, 2, 1);
            for (std::uint32_t i = 0; i < 4; ++i) quad(i, (i + 1) % 4, 4 + (i + 1) % 4, 4 + i);
        }
    });
    struct Case {
        const char* object;
        glm::vec3 point;
        bool inside;
    };
    const Case cases[] = {
        {"Box", {10.0f, 0.5f, 0.0f}, true},
        {"Box", {11.2f, 0.0f, 1.2f}, true},     // along its turned length
        {"Box", {11.2f, 0.0f, -1.2f}, false},   // across it, past its width
        {"Ball", {-10.0f, 0.9f, 0.0f}, true},
        {"Ball", {-10.8f, 0.8f, 0.0f}, false},
        {"Pill", {0.0f, 1.9f, 10.0f}, true},
        {"Pill", {0.4f, 1.9f, 10.0f}, false},   // beside its rounded end
        {"Town", {0.3f, 3.1f, -19.7f}, true},
        {"Town", {8.2f, 2.9f, -20.3f}, true},
        {"Town", {8.2f, 3.1f, -20.3f}, false},  // just over the low roof
        {"Town", {4.1f, 1.0f, -20.0f}, false},  // in the street between
        {"Town", {0.3f, -0.5f, -19.7f}, false}, // under the ground
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.object) + " " + std::to_string(c.point.x) + " " + std::to_string(c.point.y));
        EXPECT_EQ(e.find(c.object)->get_component<Collider>()->contains(c.point), c.inside);
    }
}

}  // namespace
