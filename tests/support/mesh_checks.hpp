#pragma once
// What every made mesh must be, whoever made it.

#include <gtest/gtest.h>

#include "engine/render/mesh.hpp"

namespace test_support {

/// Every index in range, normals of unit length, and each triangle facing where its normals point.
inline void expect_well_formed(const engine::MeshData& mesh, const char* what) {
    SCOPED_TRACE(what);
    ASSERT_FALSE(mesh.vertices.empty());
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    for (const engine::Vertex& v : mesh.vertices) EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
    int backwards = 0;
    for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
        ASSERT_LT(mesh.indices[i], mesh.vertices.size());
        ASSERT_LT(mesh.indices[i + 1], mesh.vertices.size());
        ASSERT_LT(mesh.indices[i + 2], mesh.vertices.size());
        const engine::Vertex& a = mesh.vertices[mesh.indices[i]];
        const glm::vec3 face = glm::cross(mesh.vertices[mesh.indices[i + 1]].position - a.position,
                                          mesh.vertices[mesh.indices[i + 2]].position - a.position);
        if (glm::dot(face, a.normal) < 0.0f) ++backwards;
    }
    EXPECT_EQ(backwards, 0);
}

}  // namespace test_support
