/*
 * Builds simple shapes as indexed triangles, and measures, merges and filters meshes that already
 * exist. The builders push vertices first and then hand their indices to add_triangle, which reads
 * the positions back and settles the winding from a normal, so corners may come in either order.
 * append_mesh and faces_where instead carry over the winding of their input, append_mesh turning
 * it only for a mirroring placement. No function here reads or writes `parts`, so a built or
 * filtered mesh is a single part.
 */
#include "engine/render/mesh.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

/// Adds a triangle, turning it so that its winding agrees with `normal`.
void add_triangle(MeshData& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c, glm::vec3 normal) {
    // The three vertices must already be in the mesh, since the winding is worked out from their
    // stored positions.
    const glm::vec3 pa = mesh.vertices[a].position;
    const glm::vec3 face = glm::cross(mesh.vertices[b].position - pa, mesh.vertices[c].position - pa);
    // Swapping two corners negates the cross product. Corners (0,0,0), (1,0,0), (0,0,1) give a
    // face of (0,-1,0); with a normal of +Y the dot product is -1, so b and c change places. A
    // triangle without area gives 0 and keeps its order.
    if (glm::dot(face, normal) < 0.0f) std::swap(b, c);
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

/// Adds a flat quad whose corners go round in order.
void add_quad(MeshData& mesh, const glm::vec3 (&corners)[4], glm::vec3 normal) {
    const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
    const glm::vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) mesh.vertices.push_back({corners[i], normal, uvs[i]});
    // Both triangles share the diagonal from corner 0 to corner 2, which is why the corners must
    // go round the quad and not zigzag.
    add_triangle(mesh, first, first + 1, first + 2, normal);
    add_triangle(mesh, first, first + 2, first + 3, normal);
}

/// A flat disc at height `y` facing `up` (+1) or down (-1).
void add_disc(MeshData& mesh, float radius, float y, int segments, float up) {
    const glm::vec3 normal{0.0f, up, 0.0f};
    const auto centre = static_cast<std::uint32_t>(mesh.vertices.size());
    mesh.vertices.push_back({{0.0f, y, 0.0f}, normal, {0.5f, 0.5f}});
    for (int i = 0; i < segments; ++i) {
        const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments);
        const float x = std::cos(angle), z = std::sin(angle);
        // The rim is mapped to the circle that just fits the unit texture square: x = -1 lands on
        // u = 0 and x = 1 on u = 1.
        mesh.vertices.push_back({{x * radius, y, z * radius}, normal, {0.5f + 0.5f * x, 0.5f + 0.5f * z}});
    }
    for (int i = 0; i < segments; ++i) {
        const auto a = centre + 1 + static_cast<std::uint32_t>(i);
        // The remainder closes the fan: with 8 segments the last triangle has i = 7, and its b
        // wraps to the first rim vertex.
        const auto b = centre + 1 + static_cast<std::uint32_t>((i + 1) % segments);
        add_triangle(mesh, centre, a, b, normal);
    }
}

}  // namespace

Bounds mesh_bounds(const MeshData& mesh) {
    if (mesh.vertices.empty()) return {};
    // Starts from a real vertex, not from zero, which would stretch the box to the origin: a mesh
    // spanning 5 to 7 would get a minimum of 0.
    Bounds bounds{mesh.vertices.front().position, mesh.vertices.front().position};
    for (const Vertex& v : mesh.vertices) {
        bounds.min = glm::min(bounds.min, v.position);
        bounds.max = glm::max(bounds.max, v.position);
    }
    return bounds;
}

void append_mesh(MeshData& into, const MeshData& piece, const glm::mat4& placement, glm::vec4 tint) {
    // Must be taken before any vertex is pushed: piece's indices count from its own first vertex,
    // so with 24 vertices already in `into` its index 2 becomes 26.
    const auto first = static_cast<std::uint32_t>(into.vertices.size());
    // The inverse transpose keeps normals perpendicular to their surface under uneven scaling: a
    // scale of (2,1,1) turns the direction (1,1,0) into (0.5,1,0). The placement therefore needs
    // an invertible 3×3 part, so no axis may be scaled to zero.
    const glm::mat3 normal_matrix = glm::transpose(glm::inverse(glm::mat3(placement)));
    // A mirroring placement turns every triangle inside out; swapping two corners turns it back.
    const bool mirrored = glm::determinant(glm::mat3(placement)) < 0.0f;
    for (const Vertex& v : piece.vertices)
        into.vertices.push_back({glm::vec3(placement * glm::vec4(v.position, 1.0f)),
                                 glm::normalize(normal_matrix * v.normal), v.uv, v.color * tint});
    // Written as i + 2 < size so that an empty list does not underflow and a trailing incomplete
    // triple is left out.
    for (std::size_t i = 0; i + 2 < piece.indices.size(); i += 3) {
        const std::uint32_t a = piece.indices[i], b = piece.indices[i + 1], c = piece.indices[i + 2];
        into.indices.insert(into.indices.end(), {first + a, first + (mirrored ? c : b), first + (mirrored ? b : c)});
    }
}

MeshData faces_where(const MeshData& piece, const std::function<bool(glm::vec3)>& keep) {
    MeshData kept;
    // Maps each old vertex index to its new one; UINT32_MAX marks a vertex that has not been
    // copied yet.
    std::vector<std::uint32_t> renumbered(piece.vertices.size(), UINT32_MAX);
    for (std::size_t f = 0; f + 2 < piece.indices.size(); f += 3) {
        const glm::vec3 normal = piece.vertices[piece.indices[f]].normal + piece.vertices[piece.indices[f + 1]].normal +
                                 piece.vertices[piece.indices[f + 2]].normal;
        const float length = glm::length(normal);
        // Corner normals that cancel out give no direction to ask about, so such a face is dropped
        // before the division by its length.
        if (length <= 0.0f || !keep(normal / length)) continue;
        for (std::size_t k = f; k < f + 3; ++k) {
            // A reference into the table, so the number stored at first use is found again by
            // later faces, and shared vertices stay shared. If the only face kept uses 4, 5 and 6,
            // they become 0, 1 and 2.
            std::uint32_t& at = renumbered[piece.indices[k]];
            if (at == UINT32_MAX) {
                at = static_cast<std::uint32_t>(kept.vertices.size());
                kept.vertices.push_back(piece.vertices[piece.indices[k]]);
            }
            kept.indices.push_back(at);
        }
    }
    return kept;
}

MeshData faces_towards(const MeshData& piece, glm::vec3 towards, float least) {
    // `towards` must be of unit length for `least` to act as a cosine: 0.5 then keeps faces less
    // than 60 degrees away. The comparison is strict, so a face exactly at the limit is dropped.
    return faces_where(piece, [&](glm::vec3 normal) { return glm::dot(normal, towards) > least; });
}

MeshData make_sphere(int segments, int rings) {
    segments = std::max(segments, 3);
    // With a single ring both pole tests below would fail for every cell, and the sphere would
    // have no triangles.
    rings = std::max(rings, 2);
    MeshData mesh;
    const float pi = std::numbers::pi_v<float>;
    for (int r = 0; r <= rings; ++r) {
        const float v = static_cast<float>(r) / static_cast<float>(rings);
        // Runs from pi at v = 0 down to 0 at v = 1, which puts row 0 at the bottom pole, where the
        // cosine is -1.
        const float polar = pi * (1.0f - v);
        // One column more than there are segments: the last repeats the first position with u = 1,
        // so the texture does not run backwards across the final cell.
        for (int s = 0; s <= segments; ++s) {
            const float u = static_cast<float>(s) / static_cast<float>(segments);
            const float around = 2.0f * pi * u;
            const glm::vec3 p{std::sin(polar) * std::cos(around), std::cos(polar), std::sin(polar) * std::sin(around)};
            mesh.vertices.push_back({p, p, {u, v}});
        }
    }
    const auto row = static_cast<std::uint32_t>(segments + 1);
    for (std::uint32_t r = 0; r < static_cast<std::uint32_t>(rings); ++r)
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            // a and b lie on one row, c and d straight above them on the next. With 8 segments a
            // row has 9 vertices, so r = 1, s = 2 gives 11, 12, 20 and 21.
            const std::uint32_t a = r * row + s, b = a + 1, c = a + row, d = c + 1;
            const glm::vec3 out = mesh.vertices[a].position + mesh.vertices[d].position;
            // In the bottom row a and b meet at the pole, and in the top row c and d do, so one
            // triangle of each cell there would have no area and is skipped.
            if (r > 0) add_triangle(mesh, a, b, d, out);
            if (r + 1 < static_cast<std::uint32_t>(rings)) add_triangle(mesh, a, d, c, out);
        }
    return mesh;
}

MeshData make_box(glm::vec3 size, glm::vec3 center) {
    MeshData mesh;
    const glm::vec3 h = size * 0.5f;
    // Each face: its normal axis and two tangent axes.
    for (int axis = 0; axis < 3; ++axis) {
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        // Each of the six faces gets four vertices of its own, 24 in all, because a corner shared
        // between faces could hold only one normal and the edges would shade as if rounded.
        for (float sign : {-1.0f, 1.0f}) {
            glm::vec3 normal{0.0f};
            normal[axis] = sign;
            glm::vec3 corners[4];
            const float us[4] = {-1, 1, 1, -1}, vs[4] = {-1, -1, 1, 1};
            for (int i = 0; i < 4; ++i) {
                glm::vec3 p{0.0f};
                p[axis] = sign * h[axis];
                p[u] = us[i] * h[u];
                p[v] = vs[i] * h[v];
                corners[i] = center + p;
            }
            add_quad(mesh, corners, normal);
        }
    }
    return mesh;
}

MeshData make_cylinder(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    MeshData mesh;
    // The side repeats its first column of vertices at the end, so the texture wraps without a seam.
    for (int i = 0; i <= segments; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(segments);
        const float angle = 2.0f * std::numbers::pi_v<float> * t;
        const glm::vec3 out{std::cos(angle), 0.0f, std::sin(angle)};
        mesh.vertices.push_back({out * radius, out, {t, 0.0f}});
        mesh.vertices.push_back({out * radius + glm::vec3(0, height, 0), out, {t, 1.0f}});
    }
    for (int i = 0; i < segments; ++i) {
        // Column i holds its bottom vertex at 2i and its top one at 2i + 1, so i = 3 joins 6 and 7
        // to 8 and 9.
        const auto b = static_cast<std::uint32_t>(2 * i);
        // Neighbouring normals are at most 120 degrees apart thanks to the minimum of 3 segments;
        // with 2 they would cancel and could not be normalised.
        const glm::vec3 out = glm::normalize(mesh.vertices[b].normal + mesh.vertices[b + 2].normal);
        add_triangle(mesh, b, b + 2, b + 3, out);
        add_triangle(mesh, b, b + 3, b + 1, out);
    }
    // The caps add their own rim vertices, whose normals point along Y where the side's point
    // outwards.
    add_disc(mesh, radius, 0.0f, segments, -1.0f);
    add_disc(mesh, radius, height, segments, 1.0f);
    return mesh;
}

MeshData make_cone(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    MeshData mesh;
    // The upward part of the side's normal. The side climbs along (-radius, height), and its dot
    // product with (1, radius / height) is 0; radius 1 and height 2 give 0.5. The height must not
    // be 0.
    const float slope = radius / height;
    for (int i = 0; i < segments; ++i) {
        const float pi2 = 2.0f * std::numbers::pi_v<float>;
        const float a0 = pi2 * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = pi2 * static_cast<float>(i + 1) / static_cast<float>(segments);
        const auto side_normal = [&](float a) {
            return glm::normalize(glm::vec3(std::cos(a), slope, std::sin(a)));
        };
        const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
        const float mid = (a0 + a1) * 0.5f;
        mesh.vertices.push_back({{std::cos(a0) * radius, 0, std::sin(a0) * radius}, side_normal(a0), {0, 0}});
        mesh.vertices.push_back({{std::cos(a1) * radius, 0, std::sin(a1) * radius}, side_normal(a1), {1, 0}});
        // The tip is repeated for each segment, with the normal of the segment's middle, as one
        // shared tip could not face every side.
        mesh.vertices.push_back({{0, height, 0}, side_normal(mid), {0.5f, 1}});
        add_triangle(mesh, first, first + 1, first + 2, side_normal(mid));
    }
    add_disc(mesh, radius, 0.0f, segments, -1.0f);
    return mesh;
}

MeshData make_plane(float width, float depth) {
    MeshData mesh;
    // Half extents, added back to the positions below so that texture coordinates start at 0 in
    // one corner: a 10 by 4 plane ends at (10, 4).
    const float x = width / 2, z = depth / 2;
    add_quad(mesh, {{-x, 0, -z}, {x, 0, -z}, {x, 0, z}, {-x, 0, z}}, {0, 1, 0});
    // Texture coordinates in metres, so a ground texture keeps its scale on any plane.
    for (Vertex& v : mesh.vertices) v.uv = {v.position.x + x, v.position.z + z};
    return mesh;
}

MeshData make_strip(const std::vector<glm::vec3>& centre_line, float width) {
    MeshData mesh;
    if (centre_line.size() < 2) return mesh;
    const glm::vec3 up{0, 1, 0};
    float along = 0.0f;
    for (std::size_t i = 0; i < centre_line.size(); ++i) {
        if (i > 0) along += glm::length(centre_line[i] - centre_line[i - 1]);
        // Each point's heading averages the segments either side, so corners neither gap nor overlap much.
        const glm::vec3 back = centre_line[i] - centre_line[i == 0 ? 0 : i - 1];
        // At either end the missing neighbour is the point itself, so that difference is zero and
        // the heading comes from the one segment there is.
        const glm::vec3 ahead = centre_line[i + 1 < centre_line.size() ? i + 1 : i] - centre_line[i];
        glm::vec3 heading = back + ahead;
        // Flattened so that the two edges stay level with each other even where the line climbs.
        heading.y = 0.0f;
        // A vertical stretch, repeated points or a line that doubles back can leave no heading; +Z
        // stands in, since a zero vector cannot be normalised.
        if (glm::length(heading) < 1e-6f) heading = {0, 0, 1};
        // Up × heading points right under these axes: a heading of +Z gives +X.
        const glm::vec3 right = glm::normalize(glm::cross(up, heading)) * (width / 2);
        const float v = along / 8.0f;
        mesh.vertices.push_back({centre_line[i] - right, up, {0.0f, v}});
        mesh.vertices.push_back({centre_line[i] + right, up, {1.0f, v}});
    }
    for (std::uint32_t i = 0; i + 1 < centre_line.size(); ++i) {
        const std::uint32_t l0 = 2 * i, r0 = l0 + 1, l1 = l0 + 2, r1 = l0 + 3;
        add_triangle(mesh, l0, r0, r1, up);
        add_triangle(mesh, l0, r1, l1, up);
    }
    return mesh;
}

}  // namespace engine
