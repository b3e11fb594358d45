#pragma once
/// Draws the loaded scene with OpenGL ES 3.0 (WebGL2-compatible; see gl.hpp), into whatever
/// framebuffer is bound when `render` is called.
///
/// Per frame, for every enabled camera on an active object, lowest depth first, inside the
/// camera's rect: the sky (a vertical gradient from the sky material's colour overhead to a lighter
/// horizon), then the opaque renderers, then the see-through ones (shader "Transparent/Diffuse" or
/// colour alpha < 1) blended back to front without writing depth. Forward shading: the first
/// active directional light plus the scene's ambient term, linear fog toward the horizon colour,
/// material colour × vertex colour × texture. Then, optionally, `draw_ui` over the whole frame.
///
/// Sections of the source: shaders · GL helpers · meshes and textures · scene pass · UI pass.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/mesh.hpp"
#include "engine/ui/draw_list.hpp"

namespace engine {

class Camera;
class Engine;
class GameObject;

/// How the sun casts shadows: a shadow map where the GPU affords a second pass over the scene,
/// else soft blobs under the objects that ask for them (BlobShadow).
enum class ShadowQuality { automatic, shadow_map, blobs };

class GlRenderer {
public:
    /// Needs a current GLES 3.0 context, which must outlive the renderer. `automatic` takes blob
    /// shadows under software GL and a shadow map anywhere else.
    explicit GlRenderer(ShadowQuality quality = ShadowQuality::automatic);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    /// Draws every camera of `engine`'s scene into a `width` × `height` frame, each with its
    /// viewport's aspect unless it was given one. It changes nothing of the scene: the game reads
    /// a camera's aspect from the screen's shape the frame step set, which is what is drawn.
    void render(Engine& engine, int width, int height);
    /// Draws 2-D quads (pixels, top-left origin) over the frame of the last `render`; a quad with
    /// texture 1 takes its alpha from `font`, uploaded again whenever its revision changes.
    void draw_ui(const UiDrawList& list, const FontAtlas& font);

    /// Draw calls issued since the start of the last `render`, including `draw_ui`'s.
    int draw_calls() const { return draw_calls_; }
    /// Triangles of the scene's meshes submitted since the start of the last `render`.
    long triangles() const { return triangles_; }
    /// CPU time spent inside the last `render`, in milliseconds (GL work may finish later).
    double render_cpu_ms() const { return render_cpu_ms_; }
    /// The shadows chosen at creation: never `automatic`.
    ShadowQuality shadow_quality() const { return shadow_quality_; }
    /// Meshes currently held on the GPU; a mesh's copy goes when its last owner lets it go.
    std::size_t cached_meshes() const { return meshes_.size(); }

private:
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
    struct DrawItem {
        const GpuMesh* mesh;
        glm::mat4 model;
        glm::vec4 color;
        unsigned texture;
        glm::vec3 emission{0.0f};
        unsigned layers = 1;
        /// The part of the mesh's indices this item draws.
        int first_index = 0;
        int index_count = 0;
        /// The mesh's bounding sphere in the world.
        glm::vec3 world_centre{0.0f};
        float world_radius = 0.0f;
        float distance = 0.0f;
    };
    /// A point or spot light as the shader takes it.
    struct Lamp {
        glm::vec4 position_range;
        /// Colour × intensity, and the cosine of half the cone (−2 all round).
        glm::vec4 color_cone;
        /// Where it shines, and the cosine inside which its light is full.
        glm::vec4 direction_inner;
        float distance = 0.0f;
    };
    struct Blob {
        glm::mat4 model;
        float strength;
    };
    struct SceneLighting {
        glm::vec3 light_direction{0.0f, -1.0f, 0.0f};
        glm::vec3 light_color{0.0f};
        glm::vec3 ambient{0.0f};
        glm::vec3 sky{0.0f};
        glm::vec3 horizon{0.0f};
        float night_lights = 0.0f;
        float ground_occlusion = 0.0f;
    };

    const GpuMesh& upload(const std::shared_ptr<const MeshData>& mesh);
    /// The filter's mesh on the GPU (uploaded now if need be; see MeshFilter::upload_only), or
    /// null for an empty mesh.
    const GpuMesh* gpu_mesh(MeshFilter& filter);
    void release(GpuMesh& mesh);
    unsigned texture_for(const std::string& name);
    void collect(GameObject& object, SceneLighting& lighting, bool& light_found);
    void draw_camera(Camera& camera, const SceneLighting& lighting, int width, int height);
    void draw_items(const std::vector<DrawItem>& items, const glm::mat4& view_projection, glm::vec3 eye,
                    unsigned culling_mask);
    void draw_sky_items(const glm::mat4& view_projection, glm::vec3 eye, float far_plane);
    void draw_blobs(const glm::mat4& view_projection);
    /// Draws the item's part of its mesh with whatever program and uniforms are set.
    void submit(const DrawItem& item);
    /// Picks up to `most` lamps nearest `eye` for this camera's view (the first `chosen_lamps_`
    /// of lamps_).
    void choose_lamps(glm::vec3 eye, std::size_t most);
    /// Hands the shader those of the chosen lamps whose light reaches `item`.
    void use_lamps_reaching(const DrawItem& item);
    /// The sun's view of the opaque things round what `camera` looks at, into the shadow map.
    void draw_shadow_map(Camera& camera, const SceneLighting& lighting);

    unsigned lit_program_ = 0, sky_program_ = 0, ui_program_ = 0, plain_program_ = 0, depth_program_ = 0;
    /// The lit program's lamp uniforms, set for every item whose lamps differ from the last one's.
    int lamp_count_at_ = -1, lamp_position_at_ = -1, lamp_color_at_ = -1, lamp_direction_at_ = -1;
    ShadowQuality shadow_quality_ = ShadowQuality::blobs;
    unsigned shadow_texture_ = 0, shadow_framebuffer_ = 0;
    /// From the world to the shadow map's clip space, and whether this frame's map is drawn.
    glm::mat4 shadow_matrix_{1.0f};
    bool shadow_ready_ = false;
    unsigned empty_vertex_array_ = 0;
    unsigned white_texture_ = 0;
    unsigned font_texture_ = 0;
    int font_revision_ = -1, font_width_ = 0, font_height_ = 0;
    unsigned ui_vertex_array_ = 0, ui_vertex_buffer_ = 0, ui_index_buffer_ = 0;

    std::unordered_map<const MeshData*, GpuMesh> meshes_;
    std::unordered_map<std::string, unsigned> textures_;
    /// The textures of one channel, the alpha of white: only the sky's things are drawn with them.
    std::unordered_set<unsigned> alpha_textures_;
    std::vector<DrawItem> opaque_, see_through_, sky_items_;
    std::vector<Lamp> lamps_;
    std::size_t chosen_lamps_ = 0;
    /// Which of the chosen lamps the shader holds now, a bit each (all ones: not known).
    unsigned lamps_in_use_ = ~0u;
    std::vector<Blob> blobs_;
    /// A 1 m square lying flat, for the blob shadows.
    std::shared_ptr<const MeshData> blob_mesh_;
    std::vector<Camera*> cameras_;

    int frame_width_ = 0, frame_height_ = 0;
    int draw_calls_ = 0;
    long triangles_ = 0;
    double render_cpu_ms_ = 0.0;
};

}  // namespace engine
