// Textures made in code: the registry of makers by name, and the engine's own.

#include <gtest/gtest.h>

#include "engine/render/procedural_textures.hpp"

namespace {

TEST(ProceduralTextures, ARegisteredMakerPaintsItsNameAtTheAskedSizeAndAnUnknownNameIsNothing) {
    EXPECT_FALSE(engine::procedural_texture("registry_test_checks"));
    engine::register_texture("registry_test_checks", [](int width, int height) {
        return engine::paint_rgba(width, height, [](float, float, int x, int y) {
            return (x + y) % 2 ? glm::vec4(1.0f) : glm::vec4(0.0f, 0.0f, 0.0f, 0.5f);
        });
    });
    const auto checks = engine::procedural_texture("registry_test_checks", 4, 2);
    ASSERT_TRUE(checks);
    EXPECT_EQ(checks->width, 4);
    EXPECT_EQ(checks->height, 2);
    ASSERT_EQ(checks->rgba.size(), 4u * 2u * 4u);
    EXPECT_EQ(checks->rgba[3], 128);
    EXPECT_EQ(checks->rgba[4], 255);
    // A maker registered again under the same name takes its place; sizes below one texel are one.
    engine::register_texture("registry_test_checks",
                             [](int width, int height) { return engine::paint_alpha(width, height, [](int, int) { return 1.0f; }); });
    const auto replaced = engine::procedural_texture("registry_test_checks", 0, -3);
    EXPECT_EQ(replaced->channels, 1);
    EXPECT_EQ(replaced->rgba, std::vector<std::uint8_t>{255});
}

// The engine's own soft spot: white, opaque in the middle, clear at the rim, the same each time.
TEST(ProceduralTextures, TheSoftSpotIsWhiteFadingToClearAtItsRim) {
    const auto spot = *engine::procedural_texture("soft_spot", 64, 64);
    EXPECT_EQ(spot.channels, 4);
    auto texel = [&](int x, int y) { return &spot.rgba[(static_cast<std::size_t>(y) * 64 + x) * 4]; };
    EXPECT_EQ(texel(32, 32)[0], 255);
    EXPECT_GT(texel(32, 32)[3], 240);
    EXPECT_LT(texel(0, 0)[3], 5);
    EXPECT_GT(texel(16, 32)[3], texel(4, 32)[3]);
    EXPECT_EQ(engine::procedural_texture("soft_spot", 64, 64)->rgba, spot.rgba);
}

}  // namespace
