// The vehicles' models: four buses of four shapes, their glass laid out part by part as asked,
// their moving parts where the physics and the stations expect them; three kinds of car.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "src/world/vehicles.hpp"
#include "tests/support/mesh_checks.hpp"

namespace busline::world {
namespace {

TEST(BusModels, EachShapeIsItsOwnWithItsWheelsOnThePhysicsAxlesAndItsDoorOnTheRight) {
    std::set<float> heights;
    for (BusShape shape : {BusShape::city, BusShape::articulated, BusShape::coach, BusShape::double_decker}) {
        const BusModel model = bus_model(shape, {1, 0, 0, 1});
        heights.insert(model.height);
        EXPECT_FALSE(model.body.indices.empty());
        EXPECT_FALSE(model.cabin.indices.empty());
        const engine::Bounds box = engine::mesh_bounds(model.body);
        // As long as the physics' body, the articulated bus's trailer drawn on behind it.
        EXPECT_NEAR(box.max.z, 5.1f, 0.1f);
        EXPECT_NEAR(box.max.z - box.min.z, shape == BusShape::articulated ? 13.6f : 10.2f, 0.2f);
        EXPECT_NEAR(box.max.x - box.min.x, 2.5f, 0.6f);
        // Steered at 3.2 m ahead of the middle, driven at 2.8 m behind, as the bus's physics has them.
        EXPECT_EQ(model.wheel_hubs[0].z, 3.2f);
        EXPECT_EQ(model.wheel_hubs[3].z, -2.8f);
        EXPECT_LT(model.wheel_hubs[0].x, 0.0f);
        EXPECT_GT(model.wheel_hubs[1].x, 0.0f);
        // The door on the kerb side, ahead of the front wheels.
        EXPECT_GT(model.door.x, 1.0f);
        EXPECT_GT(model.door.z, model.wheel_hubs[0].z + 0.5f);
        for (const glm::vec3 leaf : model.door_leaves) EXPECT_NEAR(leaf.z, model.door.z, 0.6f);
        EXPECT_GT(model.headlight.z, 5.0f);
    }
    EXPECT_EQ(heights.size(), 4u) << "two buses of the same height";
    EXPECT_GT(bus_model(BusShape::double_decker, {1, 1, 1, 1}).height, 4.0f);
}

TEST(BusModels, TheGlassHasOnePartPerMaterialOfItsLayoutInOrder) {
    struct Case {
        std::vector<GlassPart> layout;
        std::size_t pane;
    };
    for (const Case& c : {Case{{GlassPart::pane}, 0}, Case{{GlassPart::frame, GlassPart::pane}, 1},
                          Case{{GlassPart::frame, GlassPart::trim, GlassPart::pane}, 2}}) {
        const engine::MeshData glass = bus_glass(BusShape::coach, c.layout);
        ASSERT_EQ(glass.parts.size(), c.layout.size());
        for (std::size_t i = 0; i + 1 < glass.parts.size(); ++i) EXPECT_LT(glass.parts[i], glass.parts[i + 1]);
        EXPECT_LT(glass.parts.back(), glass.indices.size());
        // The panes are the biggest part: the windows all round.
        const std::size_t pane_end = c.pane + 1 < glass.parts.size() ? glass.parts[c.pane + 1] : glass.indices.size();
        EXPECT_GT(pane_end - glass.parts[c.pane], 20u);
    }
}

TEST(BusModels, EachShapeHasWhatMarksItOut) {
    for (BusShape shape : {BusShape::city, BusShape::articulated, BusShape::coach, BusShape::double_decker}) {
        const BusModel model = bus_model(shape, {1, 0, 0, 1});
        // A third axle behind the joint on the articulated bus only; every bus its lit sign.
        EXPECT_EQ(model.trailing_hubs.size(), shape == BusShape::articulated ? 2u : 0u);
        for (const glm::vec3 hub : model.trailing_hubs) EXPECT_LT(hub.z, -5.0f);
        EXPECT_FALSE(model.destination_sign.indices.empty());
    }
    // The coach's glass is tinted, the city bus's clear.
    const auto darkest = [](BusShape shape) {
        float least = 1.0f;
        for (const engine::Vertex& v : bus_glass(shape, {GlassPart::pane}).vertices) least = std::min(least, v.color.r);
        return least;
    };
    EXPECT_LT(darkest(BusShape::coach), 0.6f);
    EXPECT_EQ(darkest(BusShape::city), 1.0f);
    // The double-decker's stair window reaches from the lower deck's windows to the upper's.
    const engine::Bounds glass = engine::mesh_bounds(bus_glass(BusShape::double_decker, {GlassPart::pane}));
    EXPECT_GT(glass.max.x, bus_width / 2);
}

TEST(BusModels, AStandingBusIsOneWellFormedMeshOnTheGround) {
    for (BusShape shape : {BusShape::city, BusShape::articulated, BusShape::coach, BusShape::double_decker}) {
        const engine::MeshData bus = standing_bus(shape, glm::vec4(1.0f));
        test_support::expect_well_formed(bus, "standing bus");
        const engine::Bounds box = engine::mesh_bounds(bus);
        EXPECT_NEAR(box.min.y, 0.0f, 1e-3f) << "on its wheels";
        EXPECT_NEAR(box.max.y, bus_model(shape, glm::vec4(1.0f)).height, 0.3f);
    }
}

TEST(CarModels, ThreeKindsOfThreeSizes) {
    std::set<float> lengths;
    for (CarKind kind : {CarKind::saloon, CarKind::hatchback, CarKind::van}) {
        const CarModel car = car_model(kind, {0, 0, 1, 1});
        const engine::Bounds box = engine::mesh_bounds(car.body);
        lengths.insert(box.max.z - box.min.z);
        EXPECT_LT(box.max.z - box.min.z, 5.0f);
        EXPECT_FALSE(car.wheel.indices.empty());
        EXPECT_GT(car.wheel_hubs[0].z, 0.0f);
        EXPECT_FALSE(car.headlamps.indices.empty());
    }
    EXPECT_EQ(lengths.size(), 3u);
}

TEST(CarModels, AWholeCarLeavesOutWhatFacesDownOrInUnderItAndKeepsWhatIsSeen) {
    for (std::uint32_t look = 0; look < car_looks; ++look) {
        const engine::MeshData whole = whole_car(look);
        test_support::expect_well_formed(whole, "whole car");
        const CarModel car = car_model(static_cast<CarKind>(look % 3), glm::vec4(1.0f));
        const std::size_t full = car.body.indices.size() + 4 * car.wheel.indices.size() + car.headlamps.indices.size() +
                                 car.tail_lamps.indices.size();
        EXPECT_LT(whole.indices.size(), full * 4 / 5) << look;
        const engine::Bounds box = engine::mesh_bounds(whole), body = engine::mesh_bounds(car.body);
        EXPECT_NEAR(box.min.y, 0.0f, 1e-3f) << "on its wheels";
        EXPECT_NEAR(box.max.y, body.max.y, 1e-3f);
        int down = 0, out_left = 0, out_right = 0;
        // The car's own part, before its lamps'.
        ASSERT_GE(whole.parts.size(), 2u);
        for (std::size_t f = 0; f < whole.parts[1]; f += 3) {
            const glm::vec3 a = whole.vertices[whole.indices[f]].position, b = whole.vertices[whole.indices[f + 1]].position,
                            c = whole.vertices[whole.indices[f + 2]].position;
            const glm::vec3 n = glm::normalize(whole.vertices[whole.indices[f]].normal + whole.vertices[whole.indices[f + 1]].normal +
                                                whole.vertices[whole.indices[f + 2]].normal);
            down += n.y < -0.5f;
            // The wheels' outer faces, below the sill.
            if (a.y + b.y + c.y < 0.9f) {
                out_left += n.x < -0.9f && a.x < body.min.x + 0.2f;
                out_right += n.x > 0.9f && a.x > body.max.x - 0.2f;
            }
        }
        EXPECT_EQ(down, 0) << look;
        EXPECT_GT(out_left, 0) << look;
        EXPECT_GT(out_right, 0) << look;
    }
}

// From afar a car is its body and its cabin: a small share of its triangles, its size and paint,
// nothing facing the road.
TEST(CarModels, AFarCarIsTwoBoxesOfItsSizeInItsPaint) {
    for (std::uint32_t look = 0; look < car_looks; ++look) {
        const engine::MeshData whole = whole_car(look), far = far_car(look);
        test_support::expect_well_formed(far, "far car");
        EXPECT_LE(far.indices.size() * 8, whole.indices.size()) << look;
        const engine::Bounds near_box = engine::mesh_bounds(whole), far_box = engine::mesh_bounds(far);
        EXPECT_NEAR(far_box.max.y, near_box.max.y, 0.1f) << look;
        EXPECT_NEAR(far_box.max.z - far_box.min.z, near_box.max.z - near_box.min.z, 0.2f) << look;
        EXPECT_NEAR(far_box.max.x - far_box.min.x, near_box.max.x - near_box.min.x, 0.3f) << look;
        for (const engine::Vertex& v : far.vertices) EXPECT_GT(v.normal.y, -0.5f) << look;
        EXPECT_EQ(far.vertices.front().color, whole.vertices.front().color) << "the body's paint, " << look;
    }
}

}  // namespace
}  // namespace busline::world
