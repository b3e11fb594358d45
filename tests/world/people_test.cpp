// People's models: a person a seed, the same every time, and a group of seeds a group of
// differently dressed people of a person's height.

#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "src/world/people.hpp"

namespace busline::world {
namespace {

std::tuple<float, float, float> shirt(const PersonModel& person) {
    // The chest's first corner: the body's hips come first, then the chest.
    const glm::vec4 c = person.body.vertices[24].color;
    return {c.r, c.g, c.b};
}

TEST(PersonModels, TheSameSeedGivesTheSamePersonAndSeedsVaryTheClothes) {
    const PersonModel a = person_model(7), b = person_model(7);
    ASSERT_EQ(a.body.vertices.size(), b.body.vertices.size());
    EXPECT_EQ(shirt(a), shirt(b));
    std::set<std::tuple<float, float, float>> shirts;
    for (std::uint32_t seed = 0; seed < 12; ++seed) shirts.insert(shirt(person_model(seed)));
    EXPECT_GE(shirts.size(), 4u);
    const engine::Bounds box = engine::mesh_bounds(a.body);
    EXPECT_NEAR(box.max.y, 1.77f, 0.05f);
    // The legs reach the ground from the hips.
    EXPECT_NEAR(a.hips[0].y + engine::mesh_bounds(a.leg).min.y, 0.0f, 0.01f);
    EXPECT_LT(a.hips[0].x, 0.0f);
    EXPECT_GT(a.shoulders[1].x, 0.0f);
}

}  // namespace
}  // namespace busline::world
