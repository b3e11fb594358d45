#pragma once
/// The renderer's GLSL ES 3.00 programs, built once for the life of the GL context: the lit
/// program (sun, ambient, lamps, fog; a shadow map's lookup only where the map is drawn), the
/// depth-only program of the shadow map, the sky's gradient, the plain program for the sky's own
/// things and blob shadows, and the interface's rounded boxes and text.

namespace engine {

/// Point and spot lights drawn at once; the ones nearest the camera are chosen.
constexpr int max_lamps = 8;
/// The lit program's attributes for a thing's placement: the model matrix's four columns from
/// this location on, then the normal matrix's three.
constexpr unsigned lit_model_attribute = 4;
constexpr unsigned lit_normal_attribute = 8;

/// Each program with its uniforms' locations, looked up once when it is built; the samplers'
/// texture units are set then too (the texture at unit 0, the shadow map at unit 1).
/// The lit program takes each thing's placement as vertex attributes (see lit_model_attribute),
/// so that an instanced draw reads them from a buffer, one set per instance.
struct LitProgram {
    unsigned id = 0;
    int view_projection = -1, color = -1, emission = -1;
    int light_direction = -1, light_color = -1, ambient = -1, ground_occlusion = -1, camera_position = -1;
    int fog_color = -1, fog_range = -1, shadow_matrix = -1, shadowed = -1;
    int lamp_count = -1, lamp_position = -1, lamp_color = -1, lamp_direction = -1;
};
struct DepthProgram {
    unsigned id = 0;
    int model = -1, view_projection = -1;
};
struct PlainProgram {
    unsigned id = 0;
    int model = -1, view_projection = -1, color = -1, alpha_only = -1;
};
struct SkyProgram {
    unsigned id = 0;
    int inverse_view_projection = -1, sky = -1, horizon = -1, sun_direction = -1, sun_color = -1;
};
struct UiProgram {
    unsigned id = 0;
    int screen = -1;
};
/// Stretches a smaller frame's colour over the screen.
struct PresentProgram {
    unsigned id = 0;
};

struct ShaderPrograms {
    /// Needs a current GLES 3.0 context; `shadow_map` builds the depth program and the lit
    /// program's shadow lookup. Throws std::runtime_error, with the driver's log, for a program
    /// that does not build.
    explicit ShaderPrograms(bool shadow_map);
    ~ShaderPrograms();
    ShaderPrograms(const ShaderPrograms&) = delete;
    ShaderPrograms& operator=(const ShaderPrograms&) = delete;

    LitProgram lit;
    DepthProgram depth;
    PlainProgram plain;
    SkyProgram sky;
    /// The interface's rounded boxes, and its text.
    UiProgram ui_boxes, ui_text;
    PresentProgram present;

private:
    void build(bool shadow_map);
    void release();
};

}  // namespace engine
