// Meshes: the shape builders' counts, bounds and normals, and that every triangle winds with its normal.

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/mesh.hpp"
#include "tests/support/mesh_checks.hpp"

namespace {

using engine::MeshData;
using test_support::expect_well_formed;

// Compares corner by corner with a tolerance per component; both checks are non-fatal, so a wrong
// mesh reports its actual min and max together.
void expect_bounds(const MeshData& mesh, glm::vec3 min, glm::vec3 max, float tolerance = 1e-4f) {
    const engine::Bounds b = engine::mesh_bounds(mesh);
    EXPECT_TRUE(glm::all(glm::epsilonEqual(b.min, min, tolerance))) << b.min.x << " " << b.min.y << " " << b.min.z;
    EXPECT_TRUE(glm::all(glm::epsilonEqual(b.max, max, tolerance))) << b.max.x << " " << b.max.y << " " << b.max.z;
}

TEST(Meshes, BoxHasSixFacesAroundItsCentre) {
    const MeshData box = engine::make_box({2, 4, 6}, {1, 2, 3});
    // Four vertices for each of the 6 faces: a corner is not shared between faces, since each face
    // needs its own normal there. Two triangles a face give 6 * 2 * 3 = 36 indices.
    EXPECT_EQ(box.vertices.size(), 24u);
    EXPECT_EQ(box.indices.size(), 36u);
    expect_well_formed(box, "box");
    // Half the size on either side of the centre: 1 - 1 = 0 to 1 + 1 = 2 along X.
    expect_bounds(box, {0, 0, 0}, {2, 4, 6});
}

TEST(Meshes, CylinderStandsOnTheGroundAlongY) {
    const MeshData cylinder = engine::make_cylinder(0.5f, 2.0f, 16);
    // Side: 17 columns of 2; each cap: centre + 16.
    EXPECT_EQ(cylinder.vertices.size(), 34u + 2 * 17u);
    // 16 side quads of two triangles, and a fan of 16 triangles for each of the two caps.
    EXPECT_EQ(cylinder.indices.size(), (16u * 2 + 16u * 2) * 3);
    expect_well_formed(cylinder, "cylinder");
    // The full radius shows on both X and Z only because 16 divides by four; 6 segments would fall
    // short on one axis.
    expect_bounds(cylinder, {-0.5f, 0, -0.5f}, {0.5f, 2, 0.5f}, 1e-3f);
}

TEST(Meshes, PlaneFacesUp) {
    const MeshData plane = engine::make_plane(10, 4);
    EXPECT_EQ(plane.vertices.size(), 4u);
    EXPECT_EQ(plane.indices.size(), 6u);
    expect_well_formed(plane, "plane");
    for (const auto& v : plane.vertices) EXPECT_EQ(v.normal, glm::vec3(0, 1, 0));
    expect_bounds(plane, {-5, 0, -2}, {5, 0, 2});
}

TEST(Meshes, StripFollowsTheLineWithTextureRepeatingEveryEightMetres) {
    // Each point gives a left and a right vertex, and each of the two segments two triangles.
    const MeshData strip = engine::make_strip({{0, 0, 0}, {0, 0, 16}, {16, 0, 16}}, 6.0f);
    EXPECT_EQ(strip.vertices.size(), 6u);
    EXPECT_EQ(strip.indices.size(), 12u);
    expect_well_formed(strip, "strip");
    // Going +Z, the right-hand edge is at +X with u = 1.
    EXPECT_EQ(strip.vertices[0].position, glm::vec3(-3, 0, 0));
    EXPECT_EQ(strip.vertices[1].position, glm::vec3(3, 0, 0));
    EXPECT_FLOAT_EQ(strip.vertices[1].uv.x, 1.0f);
    // v is the distance along the line over 8: 16 / 8 = 2 at the second point, 32 / 8 = 4 at the
    // third.
    EXPECT_FLOAT_EQ(strip.vertices[2].uv.y, 2.0f);
    EXPECT_FLOAT_EQ(strip.vertices[4].uv.y, 4.0f);
    // A single point has no direction to widen across, so the result is empty.
    EXPECT_TRUE(engine::make_strip({{0, 0, 0}}, 6.0f).vertices.empty());
}

TEST(Meshes, AMirroringPlacementKeepsTrianglesFacingOut) {
    MeshData mirrored;
    // A negative determinant reverses the winding, so the index order must be turned back to agree
    // with the normals.
    engine::append_mesh(mirrored, engine::make_box({1, 1, 1}), glm::scale(glm::mat4(1.0f), glm::vec3(-1, 1, 1)));
    expect_well_formed(mirrored, "mirrored box");
}

TEST(Meshes, AppendedPiecesCarryTheirTint) {
    engine::MeshData merged;
    engine::append_mesh(merged, engine::make_box({1, 1, 1}), glm::mat4(1.0f), {1.0f, 0.0f, 0.0f, 1.0f});
    engine::MeshData half = engine::make_plane(1, 1);
    // Grey, not white, so that multiplying by the tint differs from overwriting: 0.5 * (0, 1, 1)
    // gives (0, 0.5, 0.5).
    for (engine::Vertex& v : half.vertices) v.color = {0.5f, 0.5f, 0.5f, 1.0f};
    engine::append_mesh(merged, half, glm::mat4(1.0f), {0.0f, 1.0f, 1.0f, 1.0f});
    EXPECT_EQ(merged.vertices.front().color, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(merged.vertices.back().color, glm::vec4(0, 0.5f, 0.5f, 1));
    // Made meshes are white, so a material's colour shows as it is.
    EXPECT_EQ(engine::make_cone(1, 2, 6).vertices.front().color, glm::vec4(1.0f));
}

}  // namespace
