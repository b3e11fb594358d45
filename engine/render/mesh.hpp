#pragma once
/// Triangle meshes as plain data, the component that puts one on an object, and builders for the
/// simple shapes bigger models are put together from. Axes: +X right, +Y up, +Z forward. Every
/// triangle winds so that (b - a) × (c - a) points along its face's normal.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.hpp"

namespace engine {

struct Vertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
    /// Multiplies the material's colour and texture: one merged mesh carries many colours.
    glm::vec4 color{1.0f};
};

/// Indexed triangles; three indices per triangle.
struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    /// For a mesh of several materials: where each part's indices begin, in order. Part i runs to
    /// the next part's start (the last to the end) and is drawn with the renderer's material i (or
    /// its last one, when it has fewer). Empty: one part, the whole mesh.
    std::vector<std::uint32_t> parts;
};

/// Puts a mesh on its object. An object with a MeshFilter and a Renderer is drawn with the
/// renderer's materials, one a part of the mesh (a plain mesh is one part).
class MeshFilter final : public Component {
public:
    std::shared_ptr<const MeshData> mesh;
    /// Only ever drawn, never read back (a static world's chunks): once a renderer has the mesh
    /// on the GPU, and this filter is its only owner, the renderer swaps it for a stand-in without
    /// vertices or indices, so that the geometry is not held twice. That renderer goes on drawing it.
    bool upload_only = false;
    /// Drawn instead of `mesh` by a camera at least `far_from` metres (times the quality's
    /// detail reach) from the edge of `mesh`'s bounding sphere: the same parts with less in
    /// them, or nothing at all. Kept as `mesh` is, and let go of the same way when upload_only.
    std::shared_ptr<const MeshData> far_mesh;
    float far_from = 0.0f;
};

/// The axis-aligned box around a mesh's vertices (both zero for an empty mesh).
struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
};
Bounds mesh_bounds(const MeshData& mesh);

/// Appends `piece` to `into`, moved by `placement` (normals follow the rotation and scale), its
/// vertex colours multiplied by `tint`.
void append_mesh(MeshData& into, const MeshData& piece, const glm::mat4& placement, glm::vec4 tint = glm::vec4(1.0f));

/// The faces of `piece` (one part) whose normal (of unit length, the mean of their corners')
/// `keep` takes, and the vertices they use: a shape without the faces nothing ever sees.
MeshData faces_where(const MeshData& piece, const std::function<bool(glm::vec3)>& keep);
/// The faces of `piece` whose normal leans more than `least` (a cosine) towards `towards`.
MeshData faces_towards(const MeshData& piece, glm::vec3 towards, float least);

MeshData make_box(glm::vec3 size, glm::vec3 center = {});
/// Along +Y from y = 0 to `height`, with flat caps; at least 3 segments.
MeshData make_cylinder(float radius, float height, int segments);
/// A cone along +Y from its base at y = 0 to its tip at `height`, with a flat base.
MeshData make_cone(float radius, float height, int segments);
/// A sphere of radius 1 round the origin; uv.u runs once round it, uv.v from the bottom pole up.
MeshData make_sphere(int segments, int rings);
/// At y = 0 facing +Y, centred on the origin.
MeshData make_plane(float width, float depth);
/// A flat road ribbon along a polyline, facing +Y. uv.u runs 0..1 from the left edge to the right
/// one; uv.v is the distance along the line in metres / 8, so lane markings repeat every 8 m.
MeshData make_strip(const std::vector<glm::vec3>& centre_line, float width);

}  // namespace engine
