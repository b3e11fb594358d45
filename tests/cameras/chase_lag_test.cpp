// The chase camera: low behind each bus, looking down the road ahead so the road past the nose
// and the bus's front corners are in view; pulled in along the line to the bus, at once, when a
// wall comes between, and easing back out once it has gone; swung round to the door at a stop.

#include <gtest/gtest.h>

#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/render/scene_view.hpp"
#include "src/cameras/chase_lag.hpp"
#include "src/scenes/bus_rig.hpp"
#include "src/scenes/camera_rig.hpp"
#include "tests/engine/recorder.hpp"

namespace busline {
namespace {

// Each test calls `play`, which loads a scene with one bus, its cameras, the ground and a hidden
// wall, and runs it for a second until the view rests. The tests then disturb that rest by showing
// the wall, changing the body's velocity or holding the body, run more frames and compare where
// the camera went. The helpers reach the camera through `bus`, so none of them may be used before
// `play`.
class ChaseLagTest : public ::testing::Test {
protected:
    void play(const std::string& bus_name) {
        engine_test::load_single_scene(engine, [bus_name](engine::Engine& e) {
            auto& ground = e.create_object("Ground").add_component<engine::Collider>();
            // A box 2 m high centred at -1 puts the top of the ground at y = 0.
            ground.center = {0.0f, -1.0f, 0.0f};
            ground.size = {4000.0f, 2.0f, 4000.0f};
            ground.is_static = true;
            auto& wall = e.create_object("Wall");
            // The wall spans y 0 to 6 and z -6.2 to -5.8, which is between the bus and a camera
            // resting more than 8 m behind it.
            wall.transform().local_position = {0.0f, 3.0f, -6.0f};
            auto& box = wall.add_component<engine::Collider>();
            box.size = {30.0f, 6.0f, 0.4f};
            box.is_static = true;
            // Hidden while the scene settles, so the camera first comes to rest at its full
            // distance.
            wall.set_active(false);
            auto& bus = e.create_object(bus_name);
            scenes::add_bus_body(bus);
            scenes::add_bus_cameras(bus);
        });
        // Found anew on every call: tests that loop over buses load a new scene each time, and the
        // old pointer belongs to the scene before.
        bus = engine.find(bus_name);
        engine.run_frames(35);
    }
    engine::GameObject& camera_object() { return *bus->find_child("ChaseCamera"); }
    ChaseLag& follow() { return *camera_object().get_component<ChaseLag>(); }
    glm::vec3 camera_at() { return camera_object().transform().position(); }
    /// Where `p` falls on a 16:9 screen, -1..1 across and up; beyond 1 is off it.
    glm::vec3 on_screen(glm::vec3 p) {
        const auto& camera = *camera_object().get_component<engine::Camera>();
        const glm::mat4 projection = glm::perspective(glm::radians(camera.field_of_view), 16.0f / 9.0f,
                                                      camera.near_plane, camera.far_plane);
        // Dividing by w turns the clip position into screen coordinates; for a point behind the
        // camera w is negative and x and y come out mirrored.
        const glm::vec4 clip = projection * camera.view_matrix() * glm::vec4(p, 1.0f);
        return glm::vec3(clip) / clip.w;
    }
    bool in_view(glm::vec3 p) {
        const glm::vec3 s = on_screen(p);
        // The test on z is needed as well: a point behind the camera can land within -1..1 across
        // and up, but its z comes out above 1.
        return std::abs(s.x) <= 1.0f && std::abs(s.y) <= 1.0f && s.z < 1.0f;
    }

    engine::Engine engine;
    // Owned by the engine's scene; null until `play` has run.
    engine::GameObject* bus = nullptr;
};

TEST_F(ChaseLagTest, EveryBusShowsItsFrontCornersAndTheRoadPastItsNose) {
    for (const char* name : {"BUS", "bus1", "bus2", "bus3"}) {
        SCOPED_TRACE(name);
        play(name);
        const glm::vec3 eye = camera_at(), origin = bus->transform().position();
        const float height = world::bus_model(scenes::bus_shape(name), glm::vec4(1.0f)).height;
        EXPECT_LT(eye.y - origin.y, 6.5f) << "lower than the old 6.6 m";
        EXPECT_GT(origin.z - eye.z, 8.0f);
        EXPECT_LT(origin.z - eye.z, 14.0f) << "closer than the old 14 m";
        // The front corners are taken at roof height, half the bus's width to either side and 5 m
        // ahead of its origin.
        for (float side : {-1.0f, 1.0f}) EXPECT_TRUE(in_view(origin + glm::vec3(side * world::bus_width / 2, height, 5.0f)));
        for (float ahead : {35.0f, 65.0f}) EXPECT_TRUE(in_view(origin + glm::vec3(0.0f, 0.0f, ahead)));
        // The line to the road 30 m past the nose clears the roof at the nose.
        const glm::vec3 road = origin + glm::vec3(0.0f, 0.0f, 35.0f);
        // The height of the sight line where it passes the nose. With the eye 10 m back and 6 m
        // up, the nose is (5 + 10) / (35 + 10) = 1/3 of the way, so the line has dropped to 4 m
        // there.
        const float over_nose = glm::mix(eye.y, road.y, (origin.z + 5.0f - eye.z) / (road.z - eye.z));
        EXPECT_GT(over_nose, origin.y + height);
    }
}

TEST_F(ChaseLagTest, AWallBehindTheBusPullsTheCameraInAtOnceAndItEasesBackOut) {
    play("BUS");
    // A reach of 1 is the full distance; a wall makes it smaller.
    EXPECT_FLOAT_EQ(follow().reach(), 1.0f);
    const glm::vec3 rest = camera_at();
    engine.find("Wall")->set_active(true);
    // A single frame on purpose: pulling in may not be eased, or the wall would hide the bus
    // meanwhile.
    engine.frame();
    EXPECT_LT(follow().reach(), 0.7f);
    const glm::vec3 pulled = camera_at();
    // -6.0 + 0.2 is the wall's face towards the bus. The camera must keep `clearance` from it,
    // give or take 5 cm.
    EXPECT_GT(pulled.z, -6.0f + 0.2f + follow().clearance - 0.05f) << "in front of the wall, clear of it";
    // The pivot is added along the world's axes, which fits because the bus stands unturned here.
    const glm::vec3 pivot = bus->transform().position() + follow().pivot;
    EXPECT_FALSE(engine.physics().raycast(pulled, pivot, false, bus->get_component<engine::Rigidbody>())) << "nothing between the camera and the bus";

    engine.find("Wall")->set_active(false);
    engine.frame();
    const float first = follow().reach();
    EXPECT_LT(first, 0.8f) << "not back in one frame";
    engine.run_frames(35 * 3);
    // Easing closes in on the full distance gradually, so three seconds on both checks still allow
    // a small remainder.
    EXPECT_GT(follow().reach(), 0.99f);
    EXPECT_LT(glm::distance(camera_at(), rest), 0.05f);
}

// Backed against a wall, every bus keeps the camera over its own roof: out of the wall, out of
// the bus's body (a double-decker's top deck and an articulated bus's tail included), the bus in
// view with nothing between.
TEST_F(ChaseLagTest, AWallAgainstTheBackOfTheBusKeepsTheCameraOverItsRoof) {
    for (const char* name : {"BUS", "bus1", "bus2", "bus3"}) {
        SCOPED_TRACE(name);
        play(name);
        // The bounds come from the mesh as drawn, so they cover all that is seen of the bus,
        // whatever its length or height.
        const engine::MeshData& drawn = *bus->find_child("Body")->get_component<engine::MeshFilter>()->mesh;
        const engine::Bounds body = engine::mesh_bounds(drawn);
        auto& wall = *engine.find("Wall");
        // The wall is 0.4 m thick, so with its centre 0.25 m behind the bus's back its face is
        // only 5 cm away. The camera has no room behind the bus and has to go up.
        wall.transform().local_position = {0.0f, 3.0f, bus->transform().position().z + body.min.z - 0.25f};
        wall.set_active(true);
        engine.run_frames(3);

        const glm::vec3 eye = camera_at();
        // Brought into the bus's own space, where the mesh bounds are measured.
        const glm::vec3 in_bus = glm::vec3(glm::inverse(bus->transform().local_to_world()) * glm::vec4(eye, 1.0f));
        const auto& camera = *camera_object().get_component<engine::Camera>();
        // The near plane is the margin because anything closer to the eye than that is cut away,
        // which would open a hole in the roof or the back.
        EXPECT_TRUE(in_bus.y > body.max.y + camera.near_plane || in_bus.z < body.min.z - camera.near_plane)
            << "over the roof or behind the back, not in the bus: " << in_bus.y << " " << in_bus.z;
        EXPECT_GT(eye.z, wall.transform().position().z + 0.2f) << "in front of the wall";
        const glm::vec3 middle = bus->transform().position() + glm::vec3(0.0f, (body.min.y + body.max.y) / 2, 0.0f);
        EXPECT_TRUE(in_view(middle));
        EXPECT_FALSE(engine.physics().raycast(eye, middle, false, bus->get_component<engine::Rigidbody>()));
    }
}

TEST_F(ChaseLagTest, AKnockShakesTheViewForAMomentOnly) {
    play("BUS");
    const glm::vec3 rest = camera_at();
    auto& body = *bus->get_component<engine::Rigidbody>();
    body.velocity = {0.0f, 0.0f, 12.0f};
    engine.frame();
    // The speed is there for one frame and gone the next; this sudden change is the knock.
    body.velocity = glm::vec3(0.0f);
    float moved = 0.0f;
    for (int frame = 0; frame < 10; ++frame) {
        engine.frame();
        // The largest distance over ten frames is kept, since a shaking view can pass close to its
        // resting place in any single one.
        moved = std::max(moved, glm::distance(camera_at(), rest));
    }
    EXPECT_GT(moved, 0.05f);
    engine.run_frames(35);
    // Back to x and z of 0 at the height it had settled to, so the bus does not drop and stir the
    // view again.
    engine.find(bus->name())->transform().set_position(glm::vec3(0.0f, bus->transform().position().y, 0.0f));
    engine.run_frames(2);
    // The push was along z, so any x left over would come from the shake.
    EXPECT_LT(std::abs(camera_at().x), 0.01f) << "still again";
}

TEST_F(ChaseLagTest, AtAStopTheViewSwingsRoundToTheDoorAndBackBehindOnceTheBusIsLetGo) {
    for (const char* name : {"BUS", "bus3"}) {
        SCOPED_TRACE(name);
        play(name);
        const glm::vec3 origin = bus->transform().position();
        const world::BusModel model = world::bus_model(scenes::bus_shape(name), glm::vec4(1.0f));
        // A point 1 m above the model's door position, so the view has to show the doorway and not
        // just its foot.
        const glm::vec3 door = origin + model.door + glm::vec3(0.0f, 1.0f, 0.0f);
        const glm::vec3 behind = camera_at();
        auto& body = *bus->get_component<engine::Rigidbody>();
        // Nothing else changes here, so this flag alone makes the view swing round, and clearing
        // it sends the view back.
        body.is_kinematic = true;  // held, as a stop holds it
        engine.run_frames(35 * 2);
        const glm::vec3 swung = camera_at();
        EXPECT_GT(swung.x - origin.x, 2.0f) << "round to the kerb side";
        EXPECT_LT(swung.x - origin.x, 5.0f) << "a little only";
        EXPECT_TRUE(in_view(door));
        // Both ends of the roof, 5.5 m ahead of and behind the origin, must stay in view while the
        // camera stands to the side.
        for (float end : {-1.0f, 1.0f}) EXPECT_TRUE(in_view(origin + glm::vec3(0.0f, model.height, end * 5.5f)));
        EXPECT_FALSE(engine.physics().raycast(swung, door, false, &body)) << "nothing between the camera and the door";
        body.is_kinematic = false;
        engine.run_frames(35 * 2);
        // Two seconds after the release the camera is within 5 cm of where it started, so the
        // swing leaves no lasting offset.
        EXPECT_LT(glm::distance(camera_at(), behind), 0.05f);
    }
}

}  // namespace
}  // namespace busline
