/*
 * Holds the GLSL sources and turns them into linked programs with their uniform locations and
 * sampler units filled in. The constructor runs `build`, which makes each program through `link`,
 * and that compiles both stages through `compile`. A failure at any step throws with the driver's
 * log, and the constructor then deletes the programs already made. Attribute locations, texture
 * units and the lamp arrays' size are agreements with the code that draws, so a change here needs
 * the same change there. The GL context has to be current for the destructor as well.
 */
#include "engine/render/shader_programs.hpp"

#include <stdexcept>
#include <string>

#include "engine/render/gl.hpp"

namespace engine {
namespace {

// A mat4 attribute takes four locations and a mat3 three, so the placement fills 4 to 10; its
// starts have to agree with `lit_model_attribute` and `lit_normal_attribute`. The normal can
// change length under its matrix and in interpolation, which is why the fragment stage normalises
// it again.
constexpr const char* lit_vertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
// The placement, per instance from a buffer in an instanced draw, else one value for the draw.
layout(location = 4) in mat4 a_model;
layout(location = 8) in mat3 a_normal_matrix;
uniform mat4 u_view_projection;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
void main() {
    vec4 world = a_model * vec4(a_position, 1.0);
    v_world = world.xyz;
    v_normal = a_normal_matrix * a_normal;
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_view_projection * world;
}
)";

// Ambient, sun and lamps are summed first, then bent at the knee, multiplied by the base colour,
// scaled to fit, and only then given emission and fog; emission therefore escapes the scaling but
// still fades into the haze. A lamp at half its range gives 0.5 × 0.5 = a quarter of its light. At
// the knee, a strongest channel of 3.0 is 1.8 past 1.2, so it becomes 1.2 + 0.6 × (1 − e^−3) ≈
// 1.77; the bound is 1.8. The other channels shrink by the same factor, which keeps the hue.
constexpr const char* lit_fragment = R"(#version 300 es
precision highp float;
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
uniform vec4 u_color;
uniform sampler2D u_texture;
uniform vec3 u_light_direction;
uniform vec3 u_light_color;
uniform vec3 u_ambient;
uniform vec3 u_emission;
uniform float u_ground_occlusion;
uniform vec3 u_camera_position;
uniform vec3 u_fog_color;
uniform vec2 u_fog_range;
uniform int u_lamp_count;
// Per lamp: position and range; colour times intensity and the cosine where its cone ends;
// direction and the cosine where the cone's full light begins (a point light's cone is all round).
uniform vec4 u_lamp_position[MAX_LAMPS];
uniform vec4 u_lamp_color[MAX_LAMPS];
uniform vec4 u_lamp_direction[MAX_LAMPS];
uniform highp sampler2DShadow u_shadow_map;
uniform mat4 u_shadow_matrix;
uniform float u_shadowed;
out vec4 o_color;
// How much of the sun reaches here: 1 in the open, 0 in the shadow, soft at the edges. Only a
// shadow-mapping renderer has the code: software GL runs both sides of a branch on every pixel.
float sunlit() {
#if !SHADOW_MAP
    return 1.0;
#else
    if (u_shadowed < 0.5) return 1.0;
    vec4 at = u_shadow_matrix * vec4(v_world, 1.0);
    vec3 p = at.xyz / at.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    vec2 texel = 1.0 / vec2(textureSize(u_shadow_map, 0));
    float lit = 0.0;
    for (int i = 0; i < 4; ++i) {
        vec2 offset = (vec2(float(i & 1), float(i >> 1)) - 0.5) * texel;
        lit += texture(u_shadow_map, vec3(p.xy + offset, p.z - 0.0015));
    }
    return lit * 0.25;
#endif
}
void main() {
    vec4 base = u_color * v_color * texture(u_texture, v_uv);
    vec3 n = normalize(v_normal);
    // Sky light comes from above more than from below; walls darken where they meet the ground
    // at y = 0, as less light reaches into the corner.
    float contact = 1.0 - u_ground_occlusion * (1.0 - smoothstep(0.0, 1.4, v_world.y)) * (1.0 - max(n.y, 0.0));
    vec3 light = u_ambient * (1.0 + 0.15 * n.y) * contact;
    light += u_light_color * max(dot(n, -u_light_direction), 0.0) * sunlit();
    // Bounded by the uniform, not the array's size: a loop of constant length is unrolled, and
    // software GL then pays for every lamp on every pixel, lit or not.
    for (int i = 0; i < u_lamp_count; ++i) {
        vec3 to_lamp = u_lamp_position[i].xyz - v_world;
        float d = length(to_lamp);
        vec3 l = to_lamp / max(d, 0.001);
        float fall = clamp(1.0 - d / u_lamp_position[i].w, 0.0, 1.0);
        float cone = smoothstep(u_lamp_color[i].w, u_lamp_direction[i].w, dot(-l, u_lamp_direction[i].xyz));
        // Mostly on what faces the lamp; a little all round, so a pool of light reads as one.
        light += u_lamp_color[i].rgb * (fall * fall * cone * (0.25 + 0.75 * max(dot(n, l), 0.0)));
    }
    // Light past a knee gives less and less, up to a bound: the scaling below would otherwise
    // push a dark leaf in the headlights to its hue at full strength, a neon green.
    float strongest = max(max(light.r, light.g), max(light.b, 0.0001));
    float past = max(strongest - 1.2, 0.0);
    light *= (strongest - past + 0.6 * (1.0 - exp(-past / 0.6))) / strongest;
    vec3 lit = base.rgb * light;
    // Too bright to show, a colour is scaled down as a whole rather than clipped channel by
    // channel: a near wall in strong lamplight shows its own colour, lit, not a white glare.
    lit = lit / max(max(lit.r, lit.g), max(lit.b, 1.0)) + u_emission;
    float fog = clamp((distance(v_world, u_camera_position) - u_fog_range.x) / (u_fog_range.y - u_fog_range.x), 0.0, 1.0);
    o_color = vec4(mix(lit, u_fog_color, fog), base.a);
}
)";

// The shadow map's pass: depth alone, from the sun.
constexpr const char* depth_vertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
uniform mat4 u_model;
uniform mat4 u_view_projection;
void main() {
    gl_Position = u_view_projection * (u_model * vec4(a_position, 1.0));
}
)";

// Depth is written without any help from the shader, but GLES 3.0 links a program only when it has
// both stages, so an empty one is needed.
constexpr const char* depth_fragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// Drawn as it is, neither lit nor fogged: the sky's own things and the shadows on the ground.
constexpr const char* plain_vertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_model;
uniform mat4 u_view_projection;
out vec2 v_uv;
void main() {
    v_uv = a_uv;
    gl_Position = u_view_projection * (u_model * vec4(a_position, 1.0));
}
)";

// A one-channel texture samples as (r, 0, 0, 1), which would draw opaque red; with `u_alpha_only`
// at 1 the texel becomes white with alpha r, and `u_color` alone gives the hue.
constexpr const char* plain_fragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
uniform vec4 u_color;
uniform sampler2D u_texture;
// 1 for a texture of one channel: the alpha of white.
uniform float u_alpha_only;
out vec4 o_color;
void main() {
    vec4 texel = texture(u_texture, v_uv);
    o_color = u_color * mix(texel, vec4(1.0, 1.0, 1.0, texel.r), u_alpha_only);
}
)";

// One triangle covering the viewport, made from gl_VertexID so it needs no buffer.
constexpr const char* sky_vertex = R"(#version 300 es
uniform mat4 u_inverse_view_projection;
out vec3 v_direction;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 far_point = u_inverse_view_projection * vec4(corner, 1.0, 1.0);
    v_direction = far_point.xyz / far_point.w;
    gl_Position = vec4(corner, 0.0, 1.0);
}
)";

// The vertex stage passes the far point itself as the direction, so the inverse matrix has to come
// from a view without the eye's position. Below the horizon the colour stays `u_horizon`; at d.y =
// 0.175 it is an even mix, and from 0.35 up it is `u_sky`. `u_sun_direction` is the way the light
// travels, hence the minus sign. The disc is full within about 1.6° of the sun and gone by about
// 2.1°.
constexpr const char* sky_fragment = R"(#version 300 es
precision highp float;
in vec3 v_direction;
uniform vec3 u_sky;
uniform vec3 u_horizon;
uniform vec3 u_sun_direction;
uniform vec3 u_sun_color;
out vec4 o_color;
void main() {
    vec3 d = normalize(v_direction);
    float up = smoothstep(0.0, 0.35, d.y);
    // The sun's disc and the glow round it, where the sun is above the horizon.
    float toward = max(dot(d, -u_sun_direction), 0.0);
    vec3 sun = u_sun_color * (pow(toward, 12.0) * 0.25 + smoothstep(0.9993, 0.9996, toward) * 2.0);
    o_color = vec4(mix(u_horizon, u_sky, up) + sun, 1.0);
}
)";

// Positions are in pixels from the top-left corner with y down, and the last line flips them into
// clip space: on an 800 × 600 screen, (400, 150) becomes (0, 0.5).
constexpr const char* ui_vertex = R"(#version 300 es
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_local;
layout(location = 4) in vec2 a_half;
layout(location = 5) in vec3 a_shape;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
out vec2 v_local;
out vec2 v_half;
out vec3 v_shape;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_local = a_local;
    v_half = a_half;
    v_shape = a_shape;
    gl_Position = vec4(a_position.x / u_screen.x * 2.0 - 1.0, 1.0 - a_position.y / u_screen.y * 2.0, 0.0, 1.0);
}
)";

// Plain quads are rounded boxes measured by their signed distance in pixels (radius, outline
// width, blur in v_shape); text quads read the font's distance field, sharpened to one screen pixel.
// Built twice, with TEXT 1 and 0: software GL runs both sides of a branch on every pixel, and the
// boxes, most of the interface's pixels, then paid for the font's lookup too.
constexpr const char* ui_fragment = R"(#version 300 es
precision highp float;
in vec2 v_uv;
in vec4 v_color;
in vec2 v_local;
in vec2 v_half;
in vec3 v_shape;
uniform sampler2D u_font;
out vec4 o_color;
float rounded_box(vec2 p, vec2 half_size, float radius) {
    radius = min(radius, min(half_size.x, half_size.y));
    vec2 q = abs(p) - half_size + radius;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
}
void main() {
#if TEXT
    float field = texture(u_font, v_uv).r;
    float w = max(fwidth(field), 0.0001) * 0.7;
    float coverage = smoothstep(0.5 - w, 0.5 + w, field);
#else
    float d = rounded_box(v_local, v_half, v_shape.x);
    float edge = max(v_shape.z, 0.5);
    float coverage = 1.0 - smoothstep(-edge, edge, d);
    if (v_shape.y > 0.0) coverage *= smoothstep(-v_shape.y - 0.5, -v_shape.y + 0.5, d);
#endif
    o_color = vec4(v_color.rgb, v_color.a * coverage);
}
)";


// One triangle covering the viewport, made from gl_VertexID, showing a smaller frame stretched.
constexpr const char* present_vertex = R"(#version 300 es
out vec2 v_uv;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_uv = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The triangle's uvs run from 0 to 2 and the viewport shows the part from 0 to 1, so the whole
// frame lands exactly on the viewport. Alpha is copied along with the colour.
constexpr const char* present_fragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
uniform sampler2D u_frame;
out vec4 o_color;
void main() {
    o_color = texture(u_frame, v_uv);
}
)";

/// Every shader's first line is its #version; the array sizes it shares with the renderer follow
/// it, then `defines`.
unsigned compile(GLenum stage, const char* source, const std::string& defines) {
    const GLuint shader = glCreateShader(stage);
    const std::string text(source);
    // GLSL allows only comments and blank space before #version, so the defines go in after the
    // first newline. For "#version 300 es" that newline is at index 15 and `line` is 16.
    const std::size_t line = text.find('\n') + 1;
    const std::string full =
        text.substr(0, line) + "#define MAX_LAMPS " + std::to_string(max_lamps) + "\n" + defines + text.substr(line);
    const char* full_source = full.c_str();
    // With null lengths GL reads up to the terminating zero. It copies the text, so `full` need
    // not outlive this function.
    glShaderSource(shader, 1, &full_source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    // Zero-filled, so it is a valid string even if the driver writes nothing; a longer log is cut
    // to fit.
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    glDeleteShader(shader);
    throw std::runtime_error(std::string("GlRenderer: a shader does not compile: ") + log);
}

unsigned link(const char* vertex, const char* fragment, const std::string& defines = "") {
    const GLuint vs = compile(GL_VERTEX_SHADER, vertex, defines);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, defines);
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // A shader still attached is only marked for deletion here; it goes when the program does, so
    // nobody has to keep its id.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE) return program;
    char log[1024] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    // The caller never receives this id when we throw, so `release` could not delete it later.
    glDeleteProgram(program);
    throw std::runtime_error(std::string("GlRenderer: a program does not link: ") + log);
}

// Gives -1 for a uniform the linker dropped as unused, as with the shadow uniforms when SHADOW_MAP
// is 0. GL ignores values set at location -1, so callers need not check.
int at(unsigned program, const char* name) { return glGetUniformLocation(program, name); }

/// Points the sampler `name` of the program in use at texture `unit`.
void sampler(unsigned program, const char* name, int unit) { glUniform1i(at(program, name), unit); }

}  // namespace

ShaderPrograms::ShaderPrograms(bool shadow_map) {
    try {
        build(shadow_map);
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the programs
        // built so far are deleted here.
        release();
        throw;
    }
}

void ShaderPrograms::build(bool shadow_map) {
    // The shader tests the value with #if, so the define has to be there as 0 or 1 in both cases.
    lit.id = link(lit_vertex, lit_fragment, std::string("#define SHADOW_MAP ") + (shadow_map ? "1" : "0") + "\n");
    const unsigned l = lit.id;
    lit.view_projection = at(l, "u_view_projection");
    lit.color = at(l, "u_color");
    lit.emission = at(l, "u_emission");
    lit.light_direction = at(l, "u_light_direction");
    lit.light_color = at(l, "u_light_color");
    lit.ambient = at(l, "u_ambient");
    lit.ground_occlusion = at(l, "u_ground_occlusion");
    lit.camera_position = at(l, "u_camera_position");
    lit.fog_color = at(l, "u_fog_color");
    lit.fog_range = at(l, "u_fog_range");
    lit.shadow_matrix = at(l, "u_shadow_matrix");
    lit.shadowed = at(l, "u_shadowed");
    lit.lamp_count = at(l, "u_lamp_count");
    lit.lamp_position = at(l, "u_lamp_position");
    lit.lamp_color = at(l, "u_lamp_color");
    lit.lamp_direction = at(l, "u_lamp_direction");
    // `sampler` sets a uniform of the program in use, so each program has to be made current
    // before its samplers are set.
    glUseProgram(l);
    sampler(l, "u_texture", 0);
    // Samplers start at unit 0, and GL refuses a draw in which two samplers of different types
    // share a unit; the shadow sampler therefore needs a unit of its own.
    sampler(l, "u_shadow_map", 1);

    // Without a shadow map, `depth` keeps id 0 and locations of -1.
    if (shadow_map) {
        depth.id = link(depth_vertex, depth_fragment);
        depth.model = at(depth.id, "u_model");
        depth.view_projection = at(depth.id, "u_view_projection");
    }

    plain.id = link(plain_vertex, plain_fragment);
    plain.model = at(plain.id, "u_model");
    plain.view_projection = at(plain.id, "u_view_projection");
    plain.color = at(plain.id, "u_color");
    plain.alpha_only = at(plain.id, "u_alpha_only");
    glUseProgram(plain.id);
    sampler(plain.id, "u_texture", 0);

    sky.id = link(sky_vertex, sky_fragment);
    sky.inverse_view_projection = at(sky.id, "u_inverse_view_projection");
    sky.sky = at(sky.id, "u_sky");
    sky.horizon = at(sky.id, "u_horizon");
    sky.sun_direction = at(sky.id, "u_sun_direction");
    sky.sun_color = at(sky.id, "u_sun_color");

    // Both programs come from one pair of sources; comparing the address picks TEXT 1 for
    // `ui_text` and 0 for `ui_boxes`.
    for (UiProgram* program : {&ui_boxes, &ui_text}) {
        program->id = link(ui_vertex, ui_fragment, std::string("#define TEXT ") + (program == &ui_text ? "1" : "0") + "\n");
        program->screen = at(program->id, "u_screen");
        glUseProgram(program->id);
        sampler(program->id, "u_font", 0);
    }

    present.id = link(present_vertex, present_fragment);
    glUseProgram(present.id);
    sampler(present.id, "u_frame", 0);
    glUseProgram(0);
}

ShaderPrograms::~ShaderPrograms() { release(); }

// Safe to call on a half-built set: ids start at 0, and glDeleteProgram ignores 0. The ids are not
// cleared, so it must run once only, either from the failed constructor or from the destructor.
void ShaderPrograms::release() {
    for (unsigned program : {lit.id, depth.id, plain.id, sky.id, ui_boxes.id, ui_text.id, present.id}) glDeleteProgram(program);
}

}  // namespace engine
