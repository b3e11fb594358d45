#include "engine/render/gpu_cache.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/gtc/packing.hpp>

#include "engine/render/gl.hpp"
#include "engine/render/material.hpp"
#include "engine/render/procedural_textures.hpp"

namespace engine {
namespace {

/// The next smaller mip level of `rgba`: each texel the mean of the (up to) four it covers.
std::vector<std::uint8_t> half_size(const std::uint8_t* rgba, int width, int height) {
    const int w = std::max(width / 2, 1), h = std::max(height / 2, 1);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) {
                        const int sx = std::min(x * 2 + dx, width - 1), sy = std::min(y * 2 + dy, height - 1);
                        sum += rgba[(static_cast<std::size_t>(sy) * width + sx) * 4 + c];
                    }
                out[(static_cast<std::size_t>(y) * w + x) * 4 + c] = static_cast<std::uint8_t>((sum + 2) / 4);
            }
    return out;
}


/// A vertex as the GPU holds it, two thirds of a Vertex: the normal in ten bits an axis, the
/// colour in half floats (which keep tints above one).
struct PackedVertex {
    glm::vec3 position;
    std::uint32_t normal;
    glm::vec2 uv;
    std::uint16_t color[4];
};
static_assert(sizeof(PackedVertex) == 32);

PackedVertex pack(const Vertex& v) {
    const float length = glm::length(v.normal);
    const glm::vec3 n = length > 0.0f ? v.normal / length : v.normal;
    auto ten_bits = [](float f) { return static_cast<std::uint32_t>(std::lround(std::clamp(f, -1.0f, 1.0f) * 511.0f)) & 0x3FFu; };
    PackedVertex packed{v.position, ten_bits(n.x) | ten_bits(n.y) << 10 | ten_bits(n.z) << 20, v.uv, {}};
    for (int i = 0; i < 4; ++i) packed.color[i] = static_cast<std::uint16_t>(glm::packHalf1x16(v.color[i]));
    return packed;
}


}  // namespace

/// `mipmaps` (RGBA only) are made here rather than by glGenerateMipmap, which software GL does by
/// compiling and running a blit shader: tens of megabytes for a few small images. A `repeat`ing
/// texture tiles; any other stops at its edges.
unsigned make_texture(unsigned format, int width, int height, const void* pixels, bool mipmaps, bool repeat) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Every level's storage at once: levels specified one by one make the driver copy the whole
    // texture each time it learns of a new one.
    int levels = 1;
    while (mipmaps && std::max(width, height) >> levels) ++levels;
    glTexStorage2D(GL_TEXTURE_2D, levels, format == GL_RED ? GL_R8 : GL_RGBA8, width, height);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, format, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    std::vector<std::uint8_t> level;
    const auto* from = static_cast<const std::uint8_t*>(pixels);
    for (int i = 1; mipmaps && (width > 1 || height > 1); ++i) {
        level = half_size(from, width, height);
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
        glTexSubImage2D(GL_TEXTURE_2D, i, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
        from = level.data();
    }
    // Back to GL's default, which the rest of the frame may count on.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    return texture;
}

glm::vec3 rgb(const Color& c) { return {c.r, c.g, c.b}; }

GpuCache::GpuCache() {
    const std::uint8_t white[4] = {255, 255, 255, 255};
    white_texture_ = make_texture(GL_RGBA, 1, 1, white, false, false);
}

GpuCache::~GpuCache() {
    for (auto& [key, mesh] : meshes_) release(mesh);
    for (auto& [name, texture] : textures_)
        if (texture != white_texture_) glDeleteTextures(1, &texture);
    glDeleteTextures(1, &white_texture_);
}

const GpuMesh& GpuCache::upload(const std::shared_ptr<const MeshData>& mesh) {
    auto it = meshes_.find(mesh.get());
    if (it != meshes_.end()) {
        // The same address can come back for a new mesh after the old one was freed.
        if (it->second.source.lock() == mesh) return it->second;
        release(it->second);
        meshes_.erase(it);
    }
    GpuMesh gpu;
    gpu.source = mesh;
    gpu.index_count = static_cast<int>(mesh->indices.size());
    const Bounds bounds = mesh_bounds(*mesh);
    gpu.centre = (bounds.min + bounds.max) * 0.5f;
    gpu.radius = glm::length(bounds.max - bounds.min) * 0.5f;
    glGenVertexArrays(1, &gpu.vertex_array);
    glGenBuffers(1, &gpu.vertex_buffer);
    glGenBuffers(1, &gpu.index_buffer);
    glBindVertexArray(gpu.vertex_array);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertex_buffer);
    {
        std::vector<PackedVertex> packed;
        packed.reserve(mesh->vertices.size());
        for (const Vertex& v : mesh->vertices) packed.push_back(pack(v));
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(packed.size() * sizeof(PackedVertex)), packed.data(),
                     GL_STATIC_DRAW);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.index_buffer);
    // Most meshes have fewer vertices than 16 bits count: their indices take half the room.
    if (mesh->vertices.size() <= 0x10000) {
        const std::vector<std::uint16_t> narrow(mesh->indices.begin(), mesh->indices.end());
        gpu.short_indices = true;
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(narrow.size() * sizeof(std::uint16_t)), narrow.data(),
                     GL_STATIC_DRAW);
    } else {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(std::uint32_t)),
                     mesh->indices.data(), GL_STATIC_DRAW);
    }
    constexpr GLsizei stride = sizeof(PackedVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_INT_2_10_10_10_REV, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_HALF_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, color)));
    glBindVertexArray(0);
    return meshes_.emplace(mesh.get(), gpu).first->second;
}

const GpuMesh* GpuCache::gpu_mesh(std::shared_ptr<const MeshData>& mesh, bool upload_only) {
    if (mesh->indices.empty()) {
        // Nothing to draw, or a stand-in for a mesh already on the GPU.
        auto it = meshes_.find(mesh.get());
        return it != meshes_.end() && it->second.source.lock() == mesh ? &it->second : nullptr;
    }
    const GpuMesh& gpu = upload(mesh);
    if (!upload_only || mesh.use_count() != 1) return &gpu;
    auto stand_in = std::make_shared<MeshData>();
    stand_in->parts = mesh->parts;
    auto node = meshes_.extract(mesh.get());
    node.key() = stand_in.get();
    node.mapped().source = stand_in;
    // The owner's was the last hold on the mesh: its vertices and indices go here.
    mesh = std::move(stand_in);
    return &meshes_.insert(std::move(node)).position->second;
}

void GpuCache::release(GpuMesh& mesh) {
    glDeleteVertexArrays(1, &mesh.vertex_array);
    glDeleteBuffers(1, &mesh.vertex_buffer);
    glDeleteBuffers(1, &mesh.index_buffer);
}

unsigned GpuCache::texture_for(const std::string& name) {
    auto it = textures_.find(name);
    if (it != textures_.end()) return it->second;
    const std::shared_ptr<Texture> known = texture(name);
    const std::optional<RgbaImage> image = procedural_texture(name, known->width, known->height);
    if (!image) return textures_.emplace(name, white_texture_).first->second;
    const bool alpha = image->channels == 1;
    const unsigned made = make_texture(alpha ? GL_RED : GL_RGBA, image->width, image->height, image->rgba.data(),
                                       known->mipmaps && !alpha, true);
    if (alpha) alpha_textures_.insert(made);
    textures_.emplace(name, made);
    return made;
}

void GpuCache::drop_unused() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (!it->second.source.expired()) {
            ++it;
            continue;
        }
        release(it->second);
        it = meshes_.erase(it);
    }
}

}  // namespace engine
