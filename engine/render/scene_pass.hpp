#pragma once
/// The 3-D view. Per frame it gathers the scene's cameras, lights, blob shadows and renderers,
/// draws the sun's shadow map where there is one, then for every enabled camera, lowest depth
/// first, inside the camera's rect: the opaque things nearest first, the sky behind them with its
/// own things, the blob shadows, and the see-through things back to front.

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/draw_batches.hpp"
#include "engine/render/draw_quality.hpp"
#include "engine/render/draw_stats.hpp"
#include "engine/render/gpu_cache.hpp"
#include "engine/render/shader_programs.hpp"

namespace engine {

class Camera;
class Core;
class GameObject;

/// How the sun casts shadows: a shadow map where the GPU affords a second pass over the scene,
/// else soft blobs under the objects that ask for them (BlobShadow).
enum class ShadowQuality { automatic, shadow_map, blobs };

class ScenePass {
public:
    /// Needs a current GLES 3.0 context; `programs` and `cache` must outlive the pass. `quality`
    /// is never `automatic`.
    ScenePass(const ShaderPrograms& programs, GpuCache& cache, ShadowQuality quality);
    ~ScenePass();
    ScenePass(const ScenePass&) = delete;
    ScenePass& operator=(const ScenePass&) = delete;

    /// Draws every camera of `engine`'s scene into a `width` × `height` frame, each with its
    /// viewport's aspect (the scene is left as it is); at a resolution scale below 1, into the bottom-left
    /// share of the framebuffer bound, of the screen's shape. `quality` is held within its ranges
    /// (see GlRenderer::set_quality). Leaves no program bound and the front face as GL's default.
    void draw(Core& engine, int width, int height, const DrawQuality& quality);
    /// What the last `draw` handed to the GL.
    const DrawStats& stats() const { return stats_; }

private:
    struct DrawItem {
        const GpuMesh* mesh;
        glm::mat4 model;
        glm::vec4 color;
        unsigned texture;
        glm::vec3 emission{0.0f};
        bool double_sided = false;
        unsigned layers = 1;
        /// The part of the mesh's indices this item draws.
        int first_index = 0;
        int index_count = 0;
        /// The far version of the part (null when it has nothing there), when there is one,
        /// and from how far off it is drawn instead.
        bool has_far = false;
        const GpuMesh* far_mesh = nullptr;
        int far_first_index = 0;
        int far_index_count = 0;
        float far_from = 0.0f;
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
    /// One camera's view of the frame.
    struct View {
        glm::mat4 view, projection, view_projection;
        glm::vec3 eye;
        unsigned culling_mask;
        float far_plane;
        /// Pixels on screen a metre across covers at a metre's distance.
        float pixels_per_metre;
    };

    void collect(GameObject& object, bool& light_found);
    void draw_camera(Camera& camera, int width, int height, float scale);
    /// The sun, the ambient light, the fog, the shadow map and the lamps of `camera`'s view.
    void set_lighting(const Camera& camera, const View& view);
    void draw_opaque(const View& view);
    /// The sky, drawn where nothing opaque stands, with its own things.
    void draw_sky(const View& view);
    void draw_blobs(const View& view);
    void draw_see_through(const View& view);
    /// Draws what of `items` the view shows with the lit program; `batched`, things drawn alike
    /// are drawn together, one instanced draw for each batch.
    void draw_items(const std::vector<DrawItem>& items, const View& view, bool batched);
    /// Gives the lit program one placement for the draws that follow.
    void place(const glm::mat4& model);
    /// Puts the placements of every batch of more than one into the instance buffer.
    void fill_instances();
    void submit_instances(const DrawItem& item, const DrawBatch& batch);
    void draw_sky_items(const View& view);
    /// Draws the item's part of its mesh with whatever program and uniforms are set.
    void submit(const DrawItem& item);
    /// Picks up to `most` lamps nearest `eye` for this camera's view (the first `chosen_lamps_`
    /// of lamps_).
    void choose_lamps(glm::vec3 eye, std::size_t most);
    /// Those of the chosen lamps whose light reaches `item`, a bit each.
    unsigned lamps_reaching(const DrawItem& item) const;
    /// Hands the shader the chosen lamps of `reaching`.
    void use_lamps(unsigned reaching);
    /// The sun's view of the opaque things round what `camera` looks at, into the shadow map.
    void draw_shadow_map(Camera& camera);

    const ShaderPrograms& programs_;
    GpuCache& cache_;
    ShadowQuality shadow_quality_;
    unsigned shadow_texture_ = 0, shadow_framebuffer_ = 0;
    /// From the world to the shadow map's clip space, and whether this frame's map is drawn.
    glm::mat4 shadow_matrix_{1.0f};
    bool shadow_ready_ = false;
    unsigned empty_vertex_array_ = 0;

    SceneLighting lighting_;
    std::vector<DrawItem> opaque_, see_through_, sky_items_;
    std::vector<Lamp> lamps_;
    std::size_t chosen_lamps_ = 0;
    std::size_t lamps_per_item_ = max_lamps;
    float min_item_pixels_ = 0.0f;
    float detail_reach_ = 1.0f;
    /// The far versions drawn in the view being drawn, which visible_ points into.
    std::vector<DrawItem> far_items_;
    /// Which of the chosen lamps the shader holds now, a bit each (all ones: not known).
    unsigned lamps_in_use_ = ~0u;
    std::vector<Blob> blobs_;
    /// A 1 m square lying flat, for the blob shadows.
    std::shared_ptr<const MeshData> blob_mesh_;
    std::vector<Camera*> cameras_;
    /// This view's things to draw, their batch keys and their batches.
    std::vector<const DrawItem*> visible_;
    std::vector<BatchKey> keys_;
    DrawBatches batches_;
    /// Floats of one instance's placement: the model matrix, then the normal matrix.
    static constexpr int instance_floats = 16 + 9;
    std::vector<float> instances_;
    unsigned instance_buffer_ = 0;
    /// The first instance in the buffer not drawn yet.
    std::size_t next_instance_ = 0;
    DrawStats stats_;
};

}  // namespace engine
