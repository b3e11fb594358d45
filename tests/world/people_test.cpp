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

// From afar a person is a few boxes as tall and as wide as they are, in their own clothes, with
// nothing facing the ground.
TEST(PersonModels, AFarPersonIsAFewBoxesOfTheSameSizeAndClothes) {
    for (std::uint32_t seed : {3u, 10u, 17u}) {
        const PersonModel person = person_model(seed);
        const engine::MeshData posed = posed_person(person, 0.0f);
        EXPECT_LE(person.far.indices.size() * 4, posed.indices.size()) << seed;
        const engine::Bounds near = engine::mesh_bounds(posed), far = engine::mesh_bounds(person.far);
        EXPECT_NEAR(far.min.y, 0.0f, 0.01f) << seed;
        EXPECT_NEAR(far.max.y, near.max.y, 0.02f) << seed;
        EXPECT_NEAR(far.max.x - far.min.x, 0.4f, 0.02f) << seed;
        bool shirt_worn = false;
        for (const engine::Vertex& v : person.far.vertices) {
            EXPECT_GT(v.normal.y, -0.5f) << seed;
            shirt_worn |= std::tuple{v.color.r, v.color.g, v.color.b} == shirt(person);
        }
        EXPECT_TRUE(shirt_worn) << seed;
    }
}

}  // namespace
}  // namespace busline::world
