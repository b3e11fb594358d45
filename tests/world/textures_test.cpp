// The game's textures, made in code: size, repeatability, and the colours that make them read as
// what they are.

#include <gtest/gtest.h>

#include "engine/render/procedural_textures.hpp"
#include "src/world/textures.hpp"

namespace {

struct Rgb {
    int r, g, b;
};

Rgb pixel(const engine::RgbaImage& image, int x, int y) {
    const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
    return {p[0], p[1], p[2]};
}

class GameTextures : public ::testing::Test {
protected:
    void SetUp() override { busline::world::register_textures(); }
};

TEST_F(GameTextures, KnownNamesGiveOpaqueImagesOfTheAskedSize) {
    for (const char* name : {"asphalt", "road_surface", "facade", "shop_front", "snow", "grass", "forest_ground"}) {
        const auto image = engine::procedural_texture(name, 128, 64);
        ASSERT_TRUE(image) << name;
        EXPECT_EQ(image->width, 128);
        EXPECT_EQ(image->height, 64);
        ASSERT_EQ(image->rgba.size(), 128u * 64u * 4u);
        for (std::size_t i = 3; i < image->rgba.size(); i += 4) ASSERT_EQ(image->rgba[i], 255) << name;
    }
}

TEST_F(GameTextures, StarsAreOneChannelOfScatteredPointsMostlyClear) {
    const auto stars = *engine::procedural_texture("stars", 256, 128);
    EXPECT_EQ(stars.channels, 1);
    ASSERT_EQ(stars.rgba.size(), 256u * 128u);
    std::size_t lit = 0;
    for (std::uint8_t alpha : stars.rgba) lit += alpha > 0;
    // Points here and there: some, and far fewer than one texel in a hundred.
    EXPECT_GT(lit, 20u);
    EXPECT_LT(lit, stars.rgba.size() / 100);
}

TEST_F(GameTextures, TheSameNameGivesTheSamePixels) {
    EXPECT_EQ(engine::procedural_texture("asphalt")->rgba, engine::procedural_texture("asphalt")->rgba);
    EXPECT_NE(engine::procedural_texture("snow")->rgba, engine::procedural_texture("grass")->rgba);
}

TEST_F(GameTextures, AsphaltIsGreyWithALightDashedCentreLineAndEdgeLines) {
    const auto asphalt = *engine::procedural_texture("asphalt", 256, 256);
    // Between the lines: grey, neither dark nor light, no tint.
    for (int y = 0; y < 256; y += 17) {
        const Rgb road = pixel(asphalt, 64, y);
        EXPECT_EQ(road.r, road.g);
        EXPECT_EQ(road.g, road.b);
        EXPECT_GT(road.r, 40);
        EXPECT_LT(road.r, 140);
    }
    // The centre line is painted at the start of the 8 m repeat and missing in its gap.
    EXPECT_GT(pixel(asphalt, 128, 10).r, 200);
    EXPECT_LT(pixel(asphalt, 128, 200).r, 140);
    // Edge lines run the whole length.
    for (int y : {0, 100, 255}) {
        EXPECT_GT(pixel(asphalt, 11, y).r, 200);
        EXPECT_GT(pixel(asphalt, 244, y).r, 200);
    }
}

TEST_F(GameTextures, WallsAreLightRoundDarkWindows) {
    const auto facade = *engine::procedural_texture("facade", 64, 64);
    // Plaster at a bay's edge, glass in its middle (rows run from the top).
    EXPECT_GT(pixel(facade, 2, 32).r, 200);
    EXPECT_LT(pixel(facade, 32, 30).r, 120);
    const auto shop = *engine::procedural_texture("shop_front", 64, 64);
    // The sign band near the top is white, to take the shop's colour; the window is dark.
    EXPECT_GT(pixel(shop, 32, 10).r, 240);
    EXPECT_LT(pixel(shop, 40, 40).r, 140);
    // The plain road surface has no painted lines anywhere.
    const auto road = *engine::procedural_texture("road_surface", 64, 64);
    for (int y = 0; y < 64; y += 3)
        for (int x = 0; x < 64; x += 3) EXPECT_LT(pixel(road, x, y).r, 150);
}

TEST_F(GameTextures, GroundsHaveTheirColours) {
    const auto snow = *engine::procedural_texture("snow", 64, 64);
    const auto grass = *engine::procedural_texture("grass", 64, 64);
    const auto forest = *engine::procedural_texture("forest_ground", 64, 64);
    for (int i = 0; i < 64; i += 9) {
        const Rgb s = pixel(snow, i, 63 - i), g = pixel(grass, i, 63 - i), f = pixel(forest, i, 63 - i);
        EXPECT_GT(s.r, 200);
        EXPECT_GE(s.b, s.r);
        EXPECT_GT(g.g, g.r);
        EXPECT_GT(g.g, g.b);
        EXPECT_LT(f.r + f.g + f.b, 3 * 140);
    }
}

}  // namespace
