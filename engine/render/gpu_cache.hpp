#pragma once
/// The GPU's copies of meshes and textures. A mesh is uploaded the first time it is drawn and its
/// copy goes when its last owner lets it go; a texture is made from its name the first time it is
/// asked for and kept for the renderer's life.

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include <glm/glm.hpp>

#include "engine/render/mesh.hpp"

namespace engine {

/// A mesh as the GPU holds it.
struct GpuMesh {
    std::weak_ptr<const MeshData> source;
    unsigned vertex_array = 0, vertex_buffer = 0, index_buffer = 0;
    int index_count = 0;
    /// Indices of 16 bits rather than 32.
    bool short_indices = false;
    glm::vec3 centre{0.0f};
    /// Of the sphere around the mesh's bounds, for culling against each camera's view.
    float radius = 0.0f;
};

/// A GL texture of `width` × `height` from `pixels` (GL_RGBA or GL_RED bytes, rows packed tight).
/// `mipmaps` (RGBA only) are made on the CPU; a `repeat`ing texture tiles, any other stops at its
/// edges.
unsigned make_texture(unsigned format, int width, int height, const void* pixels, bool mipmaps, bool repeat);

class GpuCache {
public:
    /// Needs a current GLES 3.0 context, which must outlive the cache.
    GpuCache();
    ~GpuCache();
    GpuCache(const GpuCache&) = delete;
    GpuCache& operator=(const GpuCache&) = delete;

    const GpuMesh& upload(const std::shared_ptr<const MeshData>& mesh);
    /// `mesh` on the GPU (uploaded now if need be), or null for an empty mesh. When `upload_only`
    /// and `mesh` is its last owner, it is swapped for a stand-in without vertices or indices
    /// (see MeshFilter::upload_only).
    const GpuMesh* gpu_mesh(std::shared_ptr<const MeshData>& mesh, bool upload_only);
    /// The texture made from `name`; white for a name nothing makes.
    unsigned texture_for(const std::string& name);
    /// Whether `texture` has one channel, the alpha of white (only the sky's things use those).
    bool alpha_only(unsigned texture) const { return alpha_textures_.count(texture) != 0; }
    unsigned white_texture() const { return white_texture_; }
    /// Lets go of the copies of meshes that no one holds any more.
    void drop_unused();
    std::size_t mesh_count() const { return meshes_.size(); }

private:
    void release(GpuMesh& mesh);

    unsigned white_texture_ = 0;
    std::unordered_map<const MeshData*, GpuMesh> meshes_;
    std::unordered_map<std::string, unsigned> textures_;
    std::unordered_set<unsigned> alpha_textures_;
};

}  // namespace engine
