// The falling snow: a block of tiles of soft flakes, kept round the player's bus in
// whole tiles, falling on the game clock without a jump, and hidden in the bus's interior view.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>

#include "engine/core/engine.hpp"
#include "engine/render/scene_view.hpp"
#include "src/world/snow_fall.hpp"

namespace busline::world {
namespace {

TEST(SnowFlakes, ATileHoldsItsFlakesWithinItAndASeedMakesThemAgain) {
    // Ten flakes from a fixed seed make the figures below repeatable; the vertex count must divide
    // evenly by ten, because the first tenth is later measured as one whole flake.
    const engine::MeshData flakes = snow_flakes(10, 3u);
    ASSERT_EQ(flakes.vertices.size() % 10, 0u);
    const std::size_t per_flake = flakes.vertices.size() / 10;
    for (const engine::Vertex& v : flakes.vertices) {
        // The 0.1 m of slack is for a flake whose middle is near a face of the tile: its squares
        // may stick out by part of their width.
        EXPECT_GE(v.position.y, -0.1f);
        EXPECT_LE(v.position.y, snow_layer + 0.1f);
        EXPECT_GE(std::min(v.position.x, v.position.z), -0.1f);
        EXPECT_LE(std::max(v.position.x, v.position.z), snow_tile + 0.1f);
    }
    // A flake is a small soft speck: two upright squares a few centimetres across, crossed, the
    // whole texture on each, one face each (its material draws both sides).
    const std::size_t faces = flakes.indices.size() / (10 * 3);
    // Two squares of two triangles make four; a second set of faces for the backs would make
    // eight.
    EXPECT_EQ(faces, 4u);
    // Low starts huge and high starts hugely negative, so the first vertex read replaces both. The
    // loop then covers the first per_flake vertices, which relies on the mesh being laid out flake
    // by flake.
    glm::vec3 low(1e9f), high(-1e9f);
    glm::vec2 uv_low(1e9f), uv_high(-1e9f);
    for (std::size_t v = 0; v < per_flake; ++v) {
        low = glm::min(low, flakes.vertices[v].position);
        high = glm::max(high, flakes.vertices[v].position);
        uv_low = glm::min(uv_low, flakes.vertices[v].uv);
        uv_high = glm::max(uv_high, flakes.vertices[v].uv);
    }
    // This is the diagonal of the flake's bounding box, so it limits width, depth and height
    // together.
    EXPECT_LT(glm::length(high - low), 0.2f);
    EXPECT_EQ(uv_low, glm::vec2(0.0f));
    EXPECT_EQ(uv_high, glm::vec2(1.0f));
    const auto face_normal = [&](std::size_t f) {
        const glm::vec3 a = flakes.vertices[flakes.indices[3 * f]].position, b = flakes.vertices[flakes.indices[3 * f + 1]].position,
                        c = flakes.vertices[flakes.indices[3 * f + 2]].position;
        return glm::normalize(glm::cross(b - a, c - a));
    };
    // A level normal means an upright square. Faces 0 and 1 are taken as the first square and 2
    // and 3 as the second, so faces 0 and 2 must be at right angles.
    EXPECT_NEAR(face_normal(0).y, 0.0f, 1e-4f);
    EXPECT_NEAR(glm::dot(face_normal(0), face_normal(2)), 0.0f, 1e-4f);
    EXPECT_EQ(snow_flakes(10, 3u).vertices.size(), flakes.vertices.size());
    EXPECT_EQ(snow_flakes(10, 3u).vertices[5].position, flakes.vertices[5].position);
    // Another seed has to move the flakes, or the two checks above would also pass for a generator
    // that ignored its seed.
    EXPECT_NE(snow_flakes(10, 4u).vertices[5].position, flakes.vertices[5].position);
}

TEST(SnowFlakes, TheTilesFillABlockThreeByThreeAcrossAndTwoLayersUpRoundItsLowerMiddle) {
    // The set drops repeated corners, so its final size equals snow_tiles if and only if no two
    // tiles lie on top of each other.
    std::set<std::tuple<float, float, float>> corners;
    for (int i = 0; i < snow_tiles; ++i) {
        const glm::vec3 c = snow_tile_corner(i);
        corners.insert({c.x, c.y, c.z});
        // The bounds run from -1.5 to 1.5 tiles, room for three side by side, with the middle one
        // centred on the origin.
        EXPECT_GE(c.x, -1.5f * snow_tile);
        EXPECT_LE(c.x + snow_tile, 1.5f * snow_tile);
        EXPECT_GE(c.z, -1.5f * snow_tile);
        EXPECT_LE(c.z + snow_tile, 1.5f * snow_tile);
        EXPECT_TRUE(c.y == 0.0f || c.y == snow_layer) << c.y;
    }
    EXPECT_EQ(corners.size(), static_cast<std::size_t>(snow_tiles));
}

// Builds a small scene with a tagged bus, its interior camera switched off, and two bare tiles
// under the snow's object, which is enough to see the block move and its renderers switch.
class FallingSnowTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.scenes().set_build_list({{"GamePlay", [](engine::Engine& e) {
                                             auto& bus = e.create_object("BUS");
                                             bus.set_tag("Player");
                                             bus.transform().local_position = {100.0f, 0.0f, 37.0f};
                                             bus.add_child("InteriorCamera").add_component<engine::Camera>().set_enabled(false);
                                             auto& flakes = e.create_object("SnowFlakes");
                                             for (int i = 0; i < 2; ++i) flakes.add_child("Tile").add_component<engine::Renderer>();
                                             flakes.add_component<FallingSnow>();
                                         }}});
        engine.scenes().load_now(0);
    }
    glm::vec3 flakes_at() { return engine.find("SnowFlakes")->transform().position(); }

    engine::Engine engine;
};

TEST_F(FallingSnowTest, TheFlakesFallOnTheGameClockRoundTheBusAndFollowItTileByTile) {
    engine.frame(0.1);
    const glm::vec3 first = flakes_at();
    engine.frame(0.1);
    const glm::vec3 second = flakes_at();
    // The drop over one 0.1 s frame is a tenth of the speed, read from a default-made component
    // because the scene leaves that field alone.
    EXPECT_NEAR(first.y - second.y, 0.1f * FallingSnow().fall_speed, 1e-3f);
    // The block stays round the bus: within a tile of it across.
    EXPECT_LE(std::abs(second.z - 37.0f), snow_tile);
    EXPECT_LE(std::abs(second.x - 100.0f), snow_tile);
    // The bus moves on 30 m: the block comes after it in whole tiles, the same flakes seen.
    engine.find("BUS")->transform().local_position.z += 30.0f;
    // A frame of no length lets the block catch up with the bus without any fall, so the change in
    // z comes from the bus's move alone.
    engine.frame(0.0);
    const float moved = flakes_at().z - second.z;
    // Rounding to the nearest whole tile must give back the same distance; a block that slid along
    // with the bus would show 30 m here, and its flakes would be seen to drag.
    EXPECT_NEAR(std::round(moved / snow_tile) * snow_tile, moved, 1e-3f);
    EXPECT_LE(std::abs(flakes_at().z - 67.0f), snow_tile);
    // Frozen play freezes the snow.
    engine.clock().set_time_scale(0.0);
    const glm::vec3 frozen = flakes_at();
    engine.frame(0.5);
    EXPECT_EQ(flakes_at(), frozen);
}

TEST_F(FallingSnowTest, ItDoesNotSnowInTheCabin) {
    engine.frame(0.1);
    const engine::GameObject& flakes = *engine.find("SnowFlakes");
    // The tiles are checked as shown first, so that finding them hidden later proves the camera
    // did it.
    for (std::size_t i = 0; i < flakes.child_count(); ++i) EXPECT_TRUE(flakes.child(i).get_component<engine::Renderer>()->enabled());
    engine.find("BUS")->find_child("InteriorCamera")->get_component<engine::Camera>()->set_enabled(true);
    engine.frame(0.1);
    for (std::size_t i = 0; i < flakes.child_count(); ++i) EXPECT_FALSE(flakes.child(i).get_component<engine::Renderer>()->enabled());
}

}  // namespace
}  // namespace busline::world
