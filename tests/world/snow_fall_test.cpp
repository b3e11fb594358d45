// The falling snow: a block of soft flakes that repeats tile by tile, kept round the player's bus in
// whole tiles, falling on the game clock without a jump, and hidden in the bus's interior view.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/render/scene_view.hpp"
#include "src/world/snow_fall.hpp"

namespace busline::world {
namespace {

TEST(SnowFlakes, EveryTileAndLayerHoldsTheSameFlakesAndASeedMakesThemAgain) {
    const engine::MeshData flakes = snow_flakes(10, 3u);
    const std::size_t per_flake = flakes.vertices.size() / (10 * 18);
    ASSERT_EQ(flakes.vertices.size(), per_flake * 10 * 18);
    // The first tile's first layer, and the tile over it, a layer up.
    const std::size_t flake_stride = per_flake * 10;
    for (std::size_t v = 0; v < flake_stride; ++v) {
        const glm::vec3 up = flakes.vertices[v + flake_stride].position - flakes.vertices[v].position;
        EXPECT_NEAR(up.y, snow_layer, 1e-4f);
        EXPECT_NEAR(up.x, 0.0f, 1e-4f);
    }
    // A flake is a small soft speck: squares a few centimetres across, the whole texture on each,
    // and every face matched by one turned the other way, so none is culled from where it is seen.
    const std::size_t faces = flakes.indices.size() / (10 * 18 * 3);
    glm::vec3 low(1e9f), high(-1e9f);
    glm::vec2 uv_low(1e9f), uv_high(-1e9f);
    for (std::size_t v = 0; v < per_flake; ++v) {
        low = glm::min(low, flakes.vertices[v].position);
        high = glm::max(high, flakes.vertices[v].position);
        uv_low = glm::min(uv_low, flakes.vertices[v].uv);
        uv_high = glm::max(uv_high, flakes.vertices[v].uv);
    }
    EXPECT_LT(glm::length(high - low), 0.2f);
    EXPECT_EQ(uv_low, glm::vec2(0.0f));
    EXPECT_EQ(uv_high, glm::vec2(1.0f));
    const auto face_normal = [&](std::size_t f) {
        const glm::vec3 a = flakes.vertices[flakes.indices[3 * f]].position, b = flakes.vertices[flakes.indices[3 * f + 1]].position,
                        c = flakes.vertices[flakes.indices[3 * f + 2]].position;
        return glm::normalize(glm::cross(b - a, c - a));
    };
    for (std::size_t f = 0; f < faces; ++f) {
        bool matched = false;
        for (std::size_t g = 0; g < faces; ++g) matched = matched || glm::dot(face_normal(f), face_normal(g)) < -0.99f;
        EXPECT_TRUE(matched) << "face " << f << " is seen from one side only";
    }
    EXPECT_EQ(snow_flakes(10, 3u).vertices.size(), flakes.vertices.size());
    EXPECT_EQ(snow_flakes(10, 3u).vertices[5].position, flakes.vertices[5].position);
    EXPECT_NE(snow_flakes(10, 4u).vertices[5].position, flakes.vertices[5].position);
}

class FallingSnowTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.scenes().set_build_list({{"GamePlay", [](engine::Engine& e) {
                                             auto& bus = e.create_object("BUS");
                                             bus.set_tag("Player");
                                             bus.transform().local_position = {100.0f, 0.0f, 37.0f};
                                             bus.add_child("InteriorCamera").add_component<engine::Camera>().set_enabled(false);
                                             auto& flakes = e.create_object("SnowFlakes");
                                             flakes.add_component<engine::Renderer>();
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
    EXPECT_NEAR(first.y - second.y, 0.1f * FallingSnow().fall_speed, 1e-3f);
    // The block stays round the bus: within a tile of it across.
    EXPECT_LE(std::abs(second.z - 37.0f), snow_tile);
    EXPECT_LE(std::abs(second.x - 100.0f), snow_tile);
    // The bus moves on 30 m: the block comes after it in whole tiles, the same flakes seen.
    engine.find("BUS")->transform().local_position.z += 30.0f;
    engine.frame(0.0);
    const float moved = flakes_at().z - second.z;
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
    auto* renderer = engine.find("SnowFlakes")->get_component<engine::Renderer>();
    EXPECT_TRUE(renderer->enabled());
    engine.find("BUS")->find_child("InteriorCamera")->get_component<engine::Camera>()->set_enabled(true);
    engine.frame(0.1);
    EXPECT_FALSE(renderer->enabled());
}

}  // namespace
}  // namespace busline::world
