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
/// The work is split by what it does: shader_programs (the GLSL programs), gpu_cache (meshes and
/// textures on the GPU), scene_pass (the 3-D view with its shadow and sky), scaled_target (the
/// view drawn smaller and stretched) and ui_pass.
///
/// GL state: each pass sets what it draws with (viewport, scissor, depth, culling, blending,
/// program, textures at units 0 and 1, vertex array) and leaves no program, no vertex array and
/// GL's default front face and unpack alignment behind; the framebuffer bound when `render` is
/// called is bound again when it returns. In builds that test or debug, GL errors are looked
/// for before the frame and after each pass (see gl_checks.hpp).

#include "engine/render/draw_stats.hpp"
#include <memory>
#include <string>

#include "engine/render/draw_quality.hpp"
#include "engine/render/gpu_cache.hpp"
#include "engine/render/scaled_target.hpp"
#include "engine/render/scene_pass.hpp"
#include "engine/render/shader_programs.hpp"
#include "engine/render/ui_pass.hpp"
#include "engine/ui/draw_list.hpp"

namespace engine {

class Core;

class GlRenderer {
public:
    /// Needs a current GLES 3.0 context, which must outlive the renderer. `automatic` takes blob
    /// shadows under software GL and a shadow map anywhere else. Where the shadow map's programs
    /// do not build, the log says so once and blob shadows are drawn; where the others do not,
    /// it throws std::runtime_error with the driver's log.
    explicit GlRenderer(ShadowQuality quality = ShadowQuality::automatic);
    /// The renderer, or null with `error` saying why there can be none: what a front end calls,
    /// to say so and stop.
    static std::unique_ptr<GlRenderer> create(std::string& error, ShadowQuality quality = ShadowQuality::automatic);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    /// Draws every camera of `engine`'s scene into a `width` × `height` frame, each with its
    /// viewport's aspect. It changes nothing of the scene: the front end's frame step gave the
    /// cameras that aspect before the game's frame, so what the game reads is what is drawn.
    void render(Core& engine, int width, int height);
    /// What the next frames' 3-D view costs, each value held within its range; the interface is
    /// drawn at full size at any quality.
    void set_quality(const DrawQuality& quality);
    const DrawQuality& quality() const { return quality_; }
    /// Draws 2-D quads (pixels, top-left origin) over the frame of the last `render`; a quad with
    /// texture 1 takes its alpha from `font`, uploaded again whenever its revision changes.
    void draw_ui(const UiDrawList& list, const FontAtlas& font);

    /// Draw calls issued since the start of the last `render`, including `draw_ui`'s.
    int draw_calls() const { return stats_.draw_calls; }
    /// Triangles of the scene's meshes submitted since the start of the last `render`.
    long triangles() const { return stats_.triangles; }
    /// CPU time spent inside the last `render`, in milliseconds (GL work may finish later).
    double render_cpu_ms() const { return render_cpu_ms_; }
    /// The shadows chosen at creation: never `automatic`.
    ShadowQuality shadow_quality() const { return shadow_quality_; }
    /// Meshes currently held on the GPU; a mesh's copy goes when its last owner lets it go.
    std::size_t cached_meshes() const { return cache_.mesh_count(); }

private:
    ShadowQuality shadow_quality_;
    std::unique_ptr<ShaderPrograms> programs_;
    GpuCache cache_;
    ScenePass scene_;
    UiPass ui_;
    ScaledTarget scaled_;
    DrawQuality quality_;

    int frame_width_ = 0, frame_height_ = 0;
    DrawStats stats_;
    double render_cpu_ms_ = 0.0;
};

}  // namespace engine
