#include "engine/render/gl_renderer.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/packing.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/engine.hpp"
#include "engine/render/gl.hpp"
#include "engine/render/procedural_textures.hpp"

namespace engine {
namespace {

// ---- shaders ---------------------------------------------------------------------------------

constexpr const char* lit_vertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform mat4 u_model;
uniform mat4 u_view_projection;
uniform mat3 u_normal_matrix;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    v_world = world.xyz;
    v_normal = u_normal_matrix * a_normal;
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_view_projection * world;
}
)";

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

constexpr const char* ui_vertex = R"(#version 300 es
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in float a_textured;
layout(location = 4) in vec2 a_local;
layout(location = 5) in vec2 a_half;
layout(location = 6) in vec3 a_shape;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
out float v_textured;
out vec2 v_local;
out vec2 v_half;
out vec3 v_shape;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_textured = a_textured;
    v_local = a_local;
    v_half = a_half;
    v_shape = a_shape;
    gl_Position = vec4(a_position.x / u_screen.x * 2.0 - 1.0, 1.0 - a_position.y / u_screen.y * 2.0, 0.0, 1.0);
}
)";

// Plain quads are rounded boxes measured by their signed distance in pixels (radius, outline
// width, blur in v_shape); text quads read the font's distance field, sharpened to one screen pixel.
constexpr const char* ui_fragment = R"(#version 300 es
precision highp float;
in vec2 v_uv;
in vec4 v_color;
in float v_textured;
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
    float coverage;
    if (v_textured > 0.5) {
        float field = texture(u_font, v_uv).r;
        float w = max(fwidth(field), 0.0001) * 0.7;
        coverage = smoothstep(0.5 - w, 0.5 + w, field);
    } else {
        float d = rounded_box(v_local, v_half, v_shape.x);
        float edge = max(v_shape.z, 0.5);
        coverage = 1.0 - smoothstep(-edge, edge, d);
        if (v_shape.y > 0.0) coverage *= smoothstep(-v_shape.y - 0.5, -v_shape.y + 0.5, d);
    }
    o_color = vec4(v_color.rgb, v_color.a * coverage);
}
)";

/// Floats a UI vertex carries: position, uv, colour, textured, local position, half size, shape.
constexpr int ui_vertex_floats = 16;
/// Point and spot lights drawn at once; the ones nearest the camera are chosen.
constexpr int max_lamps = 8;
/// The shadow map's size in texels, and how far round the middle of the view it reaches, metres.
constexpr int shadow_map_size = 2048;
constexpr float shadow_reach = 70.0f;

/// Sky renderers fainter than this are not drawn.
constexpr float min_sky_alpha = 0.05f;

/// Blob shadows float this high over their object's foot, clear of the road's surface.
constexpr float blob_lift = 0.04f;

/// Fog starts and ends this far from the camera, in metres.
constexpr float fog_start = 80.0f;
constexpr float fog_end = 600.0f;
/// The sky without a sky material.
constexpr glm::vec3 default_sky{0.45f, 0.65f, 0.9f};

// ---- GL helpers ------------------------------------------------------------------------------

/// Every shader's first line is its #version; the array sizes it shares with this file follow it,
/// then `defines`.
unsigned compile(GLenum stage, const char* source, const std::string& defines) {
    const GLuint shader = glCreateShader(stage);
    const std::string text(source);
    const std::size_t line = text.find('\n') + 1;
    const std::string full =
        text.substr(0, line) + "#define MAX_LAMPS " + std::to_string(max_lamps) + "\n" + defines + text.substr(line);
    const char* full_source = full.c_str();
    glShaderSource(shader, 1, &full_source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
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
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE) return program;
    char log[1024] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    glDeleteProgram(program);
    throw std::runtime_error(std::string("GlRenderer: a program does not link: ") + log);
}

GLint at(unsigned program, const char* name) { return glGetUniformLocation(program, name); }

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

/// `mipmaps` (RGBA only) are made here rather than by glGenerateMipmap, which software GL does by
/// compiling and running a blit shader: tens of megabytes for a few small images. A `repeat`ing
/// texture tiles; any other stops at its edges.
unsigned make_texture(GLenum format, int width, int height, const void* pixels, bool mipmaps, bool repeat) {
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
    return texture;
}

glm::vec3 rgb(const Color& c) { return {c.r, c.g, c.b}; }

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

/// The six planes bounding what `view_projection` shows, facing inwards and of unit normal.
std::array<glm::vec4, 6> view_planes(const glm::mat4& view_projection) {
    const glm::mat4 rows = glm::transpose(view_projection);
    std::array<glm::vec4, 6> planes = {rows[3] + rows[0], rows[3] - rows[0], rows[3] + rows[1],
                                       rows[3] - rows[1], rows[3] + rows[2], rows[3] - rows[2]};
    for (glm::vec4& plane : planes) plane /= glm::length(glm::vec3(plane));
    return planes;
}

bool outside(const std::array<glm::vec4, 6>& planes, glm::vec3 centre, float radius) {
    for (const glm::vec4& plane : planes)
        if (glm::dot(glm::vec3(plane), centre) + plane.w < -radius) return true;
    return false;
}

}  // namespace

/// Software GL draws every pixel on the CPU: a second pass over the scene costs it too much.
bool software_renderer() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string renderer = name ? name : "";
    for (const char* software : {"llvmpipe", "softpipe", "SwiftShader", "Software"})
        if (renderer.find(software) != std::string::npos) return true;
    return false;
}

GlRenderer::GlRenderer(ShadowQuality quality) {
    shadow_quality_ = quality != ShadowQuality::automatic ? quality
                      : software_renderer()                ? ShadowQuality::blobs
                                                           : ShadowQuality::shadow_map;
    lit_program_ = link(lit_vertex, lit_fragment,
                        std::string("#define SHADOW_MAP ") + (shadow_quality_ == ShadowQuality::shadow_map ? "1" : "0") + "\n");
    lamp_count_at_ = at(lit_program_, "u_lamp_count");
    lamp_position_at_ = at(lit_program_, "u_lamp_position");
    lamp_color_at_ = at(lit_program_, "u_lamp_color");
    lamp_direction_at_ = at(lit_program_, "u_lamp_direction");
    if (shadow_quality_ == ShadowQuality::shadow_map) depth_program_ = link(depth_vertex, depth_fragment);
    // Blob shadows keep a one-texel map, so the lit shader's shadow sampler is always complete.
    const int map_size = shadow_quality_ == ShadowQuality::shadow_map ? shadow_map_size : 1;
    glGenTextures(1, &shadow_texture_);
    glBindTexture(GL_TEXTURE_2D, shadow_texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, map_size, map_size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadow_framebuffer_);
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    glBindFramebuffer(GL_FRAMEBUFFER, shadow_framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_texture_, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    sky_program_ = link(sky_vertex, sky_fragment);
    ui_program_ = link(ui_vertex, ui_fragment);
    plain_program_ = link(plain_vertex, plain_fragment);
    blob_mesh_ = std::make_shared<const MeshData>(make_plane(1.0f, 1.0f));
    glGenVertexArrays(1, &empty_vertex_array_);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    white_texture_ = make_texture(GL_RGBA, 1, 1, white, false, false);
    // Until a font arrives, text quads are drawn solid rather than from an unset texture.
    font_texture_ = make_texture(GL_RED, 1, 1, white, false, false);

    glGenVertexArrays(1, &ui_vertex_array_);
    glGenBuffers(1, &ui_vertex_buffer_);
    glGenBuffers(1, &ui_index_buffer_);
    glBindVertexArray(ui_vertex_array_);
    glBindBuffer(GL_ARRAY_BUFFER, ui_vertex_buffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ui_index_buffer_);
    const GLsizei stride = ui_vertex_floats * sizeof(float);
    const int sizes[] = {2, 2, 4, 1, 2, 2, 3};
    std::size_t offset = 0;
    for (GLuint i = 0; i < 7; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset * sizeof(float)));
        offset += static_cast<std::size_t>(sizes[i]);
    }
    glBindVertexArray(0);
}

GlRenderer::~GlRenderer() {
    for (auto& [key, mesh] : meshes_) release(mesh);
    for (auto& [name, texture] : textures_) glDeleteTextures(1, &texture);
    glDeleteTextures(1, &white_texture_);
    glDeleteTextures(1, &font_texture_);
    glDeleteBuffers(1, &ui_vertex_buffer_);
    glDeleteBuffers(1, &ui_index_buffer_);
    glDeleteVertexArrays(1, &ui_vertex_array_);
    glDeleteVertexArrays(1, &empty_vertex_array_);
    glDeleteProgram(lit_program_);
    glDeleteProgram(sky_program_);
    glDeleteProgram(ui_program_);
    glDeleteProgram(plain_program_);
    glDeleteProgram(depth_program_);
    glDeleteFramebuffers(1, &shadow_framebuffer_);
    glDeleteTextures(1, &shadow_texture_);
}

// ---- meshes and textures ---------------------------------------------------------------------

const GlRenderer::GpuMesh& GlRenderer::upload(const std::shared_ptr<const MeshData>& mesh) {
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

const GlRenderer::GpuMesh* GlRenderer::gpu_mesh(MeshFilter& filter) {
    if (filter.mesh->indices.empty()) {
        // Nothing to draw, or a stand-in for a mesh already on the GPU.
        auto it = meshes_.find(filter.mesh.get());
        return it != meshes_.end() && it->second.source.lock() == filter.mesh ? &it->second : nullptr;
    }
    const GpuMesh& gpu = upload(filter.mesh);
    if (!filter.upload_only || filter.mesh.use_count() != 1) return &gpu;
    auto stand_in = std::make_shared<MeshData>();
    stand_in->parts = filter.mesh->parts;
    auto node = meshes_.extract(filter.mesh.get());
    node.key() = stand_in.get();
    node.mapped().source = stand_in;
    // The filter was the mesh's last owner: its vertices and indices go here.
    filter.mesh = std::move(stand_in);
    return &meshes_.insert(std::move(node)).position->second;
}

void GlRenderer::release(GpuMesh& mesh) {
    glDeleteVertexArrays(1, &mesh.vertex_array);
    glDeleteBuffers(1, &mesh.vertex_buffer);
    glDeleteBuffers(1, &mesh.index_buffer);
}

unsigned GlRenderer::texture_for(const std::string& name) {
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

// ---- scene pass ------------------------------------------------------------------------------

void GlRenderer::collect(GameObject& object, SceneLighting& lighting, bool& light_found) {
    if (!object.active_self()) return;
    if (auto* camera = object.get_component<Camera>(); camera && camera->enabled()) cameras_.push_back(camera);
    if (auto* light = object.get_component<Light>(); light && light->enabled()) {
        const float strength = light->intensity * (light->night_only ? lighting.night_lights : 1.0f);
        if (light->kind == LightKind::directional) {
            if (!light_found) {
                light_found = true;
                lighting.light_direction = glm::normalize(light->direction());
                lighting.light_color = rgb(light->color) * strength;
            }
        } else if (strength > 0.0f && light->range > 0.0f) {
            const float half = glm::radians(std::clamp(light->spot_angle, 1.0f, 179.0f)) * 0.5f;
            const bool spot = light->kind == LightKind::spot;
            lamps_.push_back({glm::vec4(object.transform().position(), light->range),
                              glm::vec4(rgb(light->color) * strength, spot ? std::cos(half) : -2.0f),
                              glm::vec4(glm::normalize(light->direction()), spot ? std::cos(half * 0.6f) : -1.0f)});
        }
    }
    if (auto* blob = object.get_component<BlobShadow>(); blob && blob->enabled()) {
        const glm::vec3 forward = object.transform().forward();
        const float yaw = std::atan2(forward.x, forward.z);
        const glm::mat4 model = glm::translate(glm::mat4(1.0f), object.transform().position() + glm::vec3(0.0f, blob_lift, 0.0f)) *
                                glm::rotate(glm::mat4(1.0f), yaw, glm::vec3(0.0f, 1.0f, 0.0f)) *
                                glm::scale(glm::mat4(1.0f), glm::vec3(blob->size.x, 1.0f, blob->size.y));
        blobs_.push_back({model, std::clamp(blob->strength, 0.0f, 1.0f)});
    }
    auto* filter = object.get_component<MeshFilter>();
    auto* renderer = object.get_component<Renderer>();
    const GpuMesh* uploaded = filter && filter->mesh && renderer && renderer->enabled() ? gpu_mesh(*filter) : nullptr;
    if (uploaded && uploaded->index_count > 0) {
        const MeshData& data = *filter->mesh;
        const GpuMesh& gpu = *uploaded;
        const auto index_count = static_cast<std::size_t>(gpu.index_count);
        const glm::mat4 model = object.transform().local_to_world();
        const glm::vec3 centre = glm::vec3(model * glm::vec4(gpu.centre, 1.0f));
        const glm::mat3 m(model);
        const float radius = gpu.radius * std::max({glm::length(m[0]), glm::length(m[1]), glm::length(m[2])});
        const std::size_t parts = std::max<std::size_t>(data.parts.size(), 1);
        for (std::size_t part = 0; part < parts; ++part) {
            const std::size_t begin = data.parts.empty() ? 0 : std::min<std::size_t>(data.parts[part], index_count);
            const std::size_t end =
                part + 1 < data.parts.size() ? std::min<std::size_t>(data.parts[part + 1], index_count) : index_count;
            if (end <= begin) continue;
            const Material* material = renderer->materials.empty()
                                           ? nullptr
                                           : renderer->materials[std::min(part, renderer->materials.size() - 1)].get();
            const Color color = material ? material->color : Color{};
            const unsigned tex =
                material && material->main_texture ? texture_for(material->main_texture->name) : white_texture_;
            const bool see_through = color.a < 1.0f || (material && material->shader && material->shader->see_through);
            DrawItem item{&gpu, model, {color.r, color.g, color.b, color.a}, tex};
            if (material)
                item.emission = rgb(material->emission) * (material->glows_at_night ? lighting.night_lights : 1.0f);
            item.layers = renderer->layers;
            item.first_index = static_cast<int>(begin);
            item.index_count = static_cast<int>(end - begin);
            item.world_centre = centre;
            item.world_radius = radius;
            (renderer->sky ? sky_items_ : see_through ? see_through_ : opaque_).push_back(item);
        }
    }
    for (std::size_t i = 0; i < object.child_count(); ++i) collect(object.child(i), lighting, light_found);
}

void GlRenderer::render(Engine& engine, int width, int height) {
    const auto started = std::chrono::steady_clock::now();
    draw_calls_ = 0;
    triangles_ = 0;
    frame_width_ = width;
    frame_height_ = height;
    opaque_.clear();
    see_through_.clear();
    sky_items_.clear();
    lamps_.clear();
    blobs_.clear();
    cameras_.clear();

    const RenderSettings& settings = engine.render_settings();
    SceneLighting lighting;
    lighting.ambient = rgb(settings.ambient);
    lighting.sky = (settings.skybox ? rgb(settings.skybox->color) : default_sky) * rgb(settings.sky_tint);
    lighting.horizon = glm::mix(lighting.sky, rgb(settings.horizon_glow), 0.55f);
    lighting.night_lights = std::clamp(settings.night_lights, 0.0f, 1.0f);
    lighting.ground_occlusion = std::clamp(settings.ground_occlusion, 0.0f, 1.0f);
    bool light_found = false;
    for (std::size_t i = 0; i < engine.root_count(); ++i) collect(engine.root(i), lighting, light_found);

    // Whatever no camera covers shows the sky colour rather than last frame's pixels.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(lighting.sky.r, lighting.sky.g, lighting.sky.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    std::stable_sort(cameras_.begin(), cameras_.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    shadow_ready_ = false;
    if (shadow_quality_ == ShadowQuality::shadow_map && !cameras_.empty() && glm::length(lighting.light_color) > 0.0f)
        draw_shadow_map(*cameras_.front(), lighting);
    for (Camera* camera : cameras_) draw_camera(*camera, lighting, width, height);

    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (!it->second.source.expired()) {
            ++it;
            continue;
        }
        release(it->second);
        it = meshes_.erase(it);
    }
    render_cpu_ms_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

void GlRenderer::draw_camera(Camera& camera, const SceneLighting& lighting, int width, int height) {
    const ViewRect& r = camera.rect;
    const int x = static_cast<int>(std::lround(r.x * static_cast<float>(width)));
    const int y = static_cast<int>(std::lround(r.y * static_cast<float>(height)));
    const int w = static_cast<int>(std::lround(r.width * static_cast<float>(width)));
    const int h = static_cast<int>(std::lround(r.height * static_cast<float>(height)));
    if (w <= 0 || h <= 0) return;
    // Drawn with the shape of its viewport (or the aspect the game gave it), the camera left as it is.
    const float aspect = camera.aspect > 0.0f ? camera.aspect : static_cast<float>(w) / static_cast<float>(h);

    glViewport(x, y, w, h);
    glScissor(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);

    const glm::mat4 view = camera.view_matrix();
    const glm::mat4 projection = camera.projection_matrix(aspect);
    const glm::mat4 view_projection = projection * view;
    const glm::vec3 eye = camera.transform().position();

    glUseProgram(lit_program_);
    glUniform3fv(at(lit_program_, "u_light_direction"), 1, glm::value_ptr(lighting.light_direction));
    glUniform3fv(at(lit_program_, "u_light_color"), 1, glm::value_ptr(lighting.light_color));
    glUniform3fv(at(lit_program_, "u_ambient"), 1, glm::value_ptr(lighting.ambient));
    glUniform1f(at(lit_program_, "u_ground_occlusion"), lighting.ground_occlusion);
    glUniform3fv(at(lit_program_, "u_camera_position"), 1, glm::value_ptr(eye));
    // Far things fade into the horizon, where they stand against the sky.
    glUniform3fv(at(lit_program_, "u_fog_color"), 1, glm::value_ptr(lighting.horizon));
    glUniform2f(at(lit_program_, "u_fog_range"), fog_start, fog_end);
    glUniform1i(at(lit_program_, "u_texture"), 0);
    glUniform1i(at(lit_program_, "u_shadow_map"), 1);
    glUniform1f(at(lit_program_, "u_shadowed"), shadow_ready_ ? 1.0f : 0.0f);
    glUniformMatrix4fv(at(lit_program_, "u_shadow_matrix"), 1, GL_FALSE, glm::value_ptr(shadow_matrix_));
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadow_texture_);
    glActiveTexture(GL_TEXTURE0);
    choose_lamps(eye, camera.lit_by_lamps ? max_lamps : 0);

    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Meshes wind counter-clockwise seen from outside in our left-handed world; the view matrix
    // mirrors Z into GL's right-handed view space, so on screen their fronts turn clockwise.
    glFrontFace(GL_CW);
    // Nearest first, so that what stands behind fails the depth test before it is shaded; of the
    // things round the eye (the ground, the chunk it stands in) the small ones first.
    for (DrawItem& item : opaque_) item.distance = std::max(glm::distance(eye, item.world_centre) - item.world_radius, 0.0f);
    std::stable_sort(opaque_.begin(), opaque_.end(), [](const DrawItem& a, const DrawItem& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.world_radius < b.world_radius;
    });
    draw_items(opaque_, view_projection, eye, camera.culling_mask);

    // The sky, drawn where nothing opaque stands: moved to the far plane, behind everything, and
    // shaded only where the depth buffer still holds its clear value.
    glDepthMask(GL_FALSE);
    glDepthRangef(1.0f, 1.0f);
    glDisable(GL_CULL_FACE);
    glUseProgram(sky_program_);
    const glm::mat4 turn_only = projection * glm::mat4(glm::mat3(view));
    glUniformMatrix4fv(at(sky_program_, "u_inverse_view_projection"), 1, GL_FALSE, glm::value_ptr(glm::inverse(turn_only)));
    glUniform3fv(at(sky_program_, "u_sky"), 1, glm::value_ptr(lighting.sky));
    glUniform3fv(at(sky_program_, "u_horizon"), 1, glm::value_ptr(lighting.horizon));
    glUniform3fv(at(sky_program_, "u_sun_direction"), 1, glm::value_ptr(lighting.light_direction));
    glUniform3fv(at(sky_program_, "u_sun_color"), 1, glm::value_ptr(lighting.light_color));
    glBindVertexArray(empty_vertex_array_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++draw_calls_;
    draw_sky_items(view_projection, eye, camera.far_plane);
    glDepthRangef(0.0f, 1.0f);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);

    if (shadow_quality_ == ShadowQuality::blobs) draw_blobs(view_projection);
    glUseProgram(lit_program_);

    for (DrawItem& item : see_through_) item.distance = glm::distance(eye, item.world_centre);
    std::stable_sort(see_through_.begin(), see_through_.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    draw_items(see_through_, view_projection, eye, camera.culling_mask);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}

void GlRenderer::draw_items(const std::vector<DrawItem>& items, const glm::mat4& view_projection, glm::vec3 eye,
                            unsigned culling_mask) {
    const std::array<glm::vec4, 6> planes = view_planes(view_projection);
    glUniformMatrix4fv(at(lit_program_, "u_view_projection"), 1, GL_FALSE, glm::value_ptr(view_projection));
    const GLint model_at = at(lit_program_, "u_model");
    const GLint normal_at = at(lit_program_, "u_normal_matrix");
    const GLint color_at = at(lit_program_, "u_color");
    const GLint emission_at = at(lit_program_, "u_emission");
    for (const DrawItem& item : items) {
        if (!(item.layers & culling_mask) || outside(planes, item.world_centre, item.world_radius)) continue;
        // Wholly past the end of the fog it would be drawn in the fog's colour alone.
        if (glm::distance(eye, item.world_centre) - item.world_radius > fog_end) continue;
        const glm::mat3 normal_matrix = glm::transpose(glm::inverse(glm::mat3(item.model)));
        glUniformMatrix4fv(model_at, 1, GL_FALSE, glm::value_ptr(item.model));
        glUniformMatrix3fv(normal_at, 1, GL_FALSE, glm::value_ptr(normal_matrix));
        glUniform4fv(color_at, 1, glm::value_ptr(item.color));
        glUniform3fv(emission_at, 1, glm::value_ptr(item.emission));
        glBindTexture(GL_TEXTURE_2D, item.texture);
        use_lamps_reaching(item);
        submit(item);
    }
}

void GlRenderer::draw_shadow_map(Camera& camera, const SceneLighting& lighting) {
    // Round the ground some way ahead of the camera, where the eye looks.
    const Transform& from = camera.transform();
    glm::vec3 middle = from.position() + from.forward() * (shadow_reach * 0.5f);
    middle.y = 0.0f;
    const glm::vec3 sun = glm::normalize(lighting.light_direction);
    const glm::vec3 up = std::abs(sun.y) > 0.99f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    const glm::mat4 view = glm::lookAt(middle - sun * (shadow_reach * 2.0f), middle, up);
    const glm::mat4 projection = glm::ortho(-shadow_reach, shadow_reach, -shadow_reach, shadow_reach, 0.0f, shadow_reach * 4.0f);
    shadow_matrix_ = projection * view;

    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    glBindFramebuffer(GL_FRAMEBUFFER, shadow_framebuffer_);
    glViewport(0, 0, shadow_map_size, shadow_map_size);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(depth_program_);
    glUniformMatrix4fv(at(depth_program_, "u_view_projection"), 1, GL_FALSE, glm::value_ptr(shadow_matrix_));
    const GLint model_at = at(depth_program_, "u_model");
    const std::array<glm::vec4, 6> planes = view_planes(shadow_matrix_);
    for (const DrawItem& item : opaque_) {
        // What this camera does not draw casts no shadow in its view either.
        if (!(item.layers & camera.culling_mask) || outside(planes, item.world_centre, item.world_radius)) continue;
        glUniformMatrix4fv(model_at, 1, GL_FALSE, glm::value_ptr(item.model));
        submit(item);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    shadow_ready_ = true;
}

void GlRenderer::choose_lamps(glm::vec3 eye, std::size_t most) {
    // The nearest first, measured to the edge of their reach: a far lamp of long reach still counts.
    for (Lamp& lamp : lamps_) lamp.distance = glm::distance(eye, glm::vec3(lamp.position_range)) - lamp.position_range.w;
    chosen_lamps_ = std::min(lamps_.size(), most);
    std::partial_sort(lamps_.begin(), lamps_.begin() + static_cast<std::ptrdiff_t>(chosen_lamps_), lamps_.end(),
                      [](const Lamp& a, const Lamp& b) { return a.distance < b.distance; });
    lamps_in_use_ = ~0u;
}

void GlRenderer::use_lamps_reaching(const DrawItem& item) {
    // Each pixel pays for every lamp it is given, so an item gets only the chosen lamps whose
    // reach touches it; the others add nothing there.
    unsigned reaching = 0;
    for (std::size_t i = 0; i < chosen_lamps_; ++i) {
        const glm::vec4& lamp = lamps_[i].position_range;
        if (glm::distance(glm::vec3(lamp), item.world_centre) < lamp.w + item.world_radius) reaching |= 1u << i;
    }
    if (reaching == lamps_in_use_) return;
    lamps_in_use_ = reaching;
    std::array<glm::vec4, max_lamps> position{}, color{}, direction{};
    GLint count = 0;
    for (std::size_t i = 0; i < chosen_lamps_; ++i) {
        if (!(reaching & (1u << i))) continue;
        position[count] = lamps_[i].position_range;
        color[count] = lamps_[i].color_cone;
        direction[count] = lamps_[i].direction_inner;
        ++count;
    }
    glUniform1i(lamp_count_at_, count);
    glUniform4fv(lamp_position_at_, max_lamps, glm::value_ptr(position[0]));
    glUniform4fv(lamp_color_at_, max_lamps, glm::value_ptr(color[0]));
    glUniform4fv(lamp_direction_at_, max_lamps, glm::value_ptr(direction[0]));
}

void GlRenderer::draw_sky_items(const glm::mat4& view_projection, glm::vec3 eye, float far_plane) {
    if (sky_items_.empty()) return;
    glUseProgram(plain_program_);
    glUniformMatrix4fv(at(plain_program_, "u_view_projection"), 1, GL_FALSE, glm::value_ptr(view_projection));
    glUniform1i(at(plain_program_, "u_texture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Well inside the far plane, wherever the camera stands.
    const float radius = far_plane * 0.8f;
    for (const DrawItem& item : sky_items_) {
        // Too faint to show against the sky, and a whole sky of blending to pay for.
        if (item.color.a < min_sky_alpha) continue;
        glm::mat3 turn(item.model);
        for (int i = 0; i < 3; ++i) turn[i] = glm::normalize(turn[i]) * radius;
        glm::mat4 model(turn);
        model[3] = glm::vec4(eye, 1.0f);
        glUniformMatrix4fv(at(plain_program_, "u_model"), 1, GL_FALSE, glm::value_ptr(model));
        glUniform4fv(at(plain_program_, "u_color"), 1, glm::value_ptr(item.color));
        glUniform1f(at(plain_program_, "u_alpha_only"), alpha_textures_.count(item.texture) ? 1.0f : 0.0f);
        glBindTexture(GL_TEXTURE_2D, item.texture);
        submit(item);
    }
    glDisable(GL_BLEND);
}

void GlRenderer::draw_blobs(const glm::mat4& view_projection) {
    if (blobs_.empty()) return;
    const GpuMesh& quad = upload(blob_mesh_);
    const std::array<glm::vec4, 6> planes = view_planes(view_projection);
    glUseProgram(plain_program_);
    glUniformMatrix4fv(at(plain_program_, "u_view_projection"), 1, GL_FALSE, glm::value_ptr(view_projection));
    glUniform1i(at(plain_program_, "u_texture"), 0);
    const unsigned spot = texture_for("soft_spot");
    glUniform1f(at(plain_program_, "u_alpha_only"), alpha_textures_.count(spot) ? 1.0f : 0.0f);
    glBindTexture(GL_TEXTURE_2D, spot);
    glBindVertexArray(quad.vertex_array);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const Blob& blob : blobs_) {
        const glm::vec3 centre(blob.model[3]);
        if (outside(planes, centre, glm::length(glm::vec3(blob.model[0])) + glm::length(glm::vec3(blob.model[2])))) continue;
        glUniformMatrix4fv(at(plain_program_, "u_model"), 1, GL_FALSE, glm::value_ptr(blob.model));
        glUniform4f(at(plain_program_, "u_color"), 0.0f, 0.0f, 0.0f, blob.strength);
        glDrawElements(GL_TRIANGLES, quad.index_count, quad.short_indices ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT, nullptr);
        ++draw_calls_;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlRenderer::submit(const DrawItem& item) {
    glBindVertexArray(item.mesh->vertex_array);
    const bool narrow = item.mesh->short_indices;
    glDrawElements(GL_TRIANGLES, item.index_count, narrow ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<std::size_t>(item.first_index) *
                                                 (narrow ? sizeof(std::uint16_t) : sizeof(std::uint32_t))));
    ++draw_calls_;
    triangles_ += item.index_count / 3;
}

// ---- UI pass ---------------------------------------------------------------------------------

void GlRenderer::draw_ui(const UiDrawList& list, const FontAtlas& font) {
    if (list.quads.empty()) return;
    if (frame_width_ <= 0 || frame_height_ <= 0) {
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        frame_width_ = viewport[2];
        frame_height_ = viewport[3];
    }
    const bool font_ready = font.width > 0 && font.height > 0 &&
                            font.alpha.size() == static_cast<std::size_t>(font.width) * font.height;
    if (font_ready && (font.revision != font_revision_ || font.width != font_width_ || font.height != font_height_)) {
        glDeleteTextures(1, &font_texture_);
        font_texture_ = make_texture(GL_RED, font.width, font.height, font.alpha.data(), false, false);
        font_revision_ = font.revision;
        font_width_ = font.width;
        font_height_ = font.height;
    }

    std::vector<float> vertices;
    std::vector<std::uint32_t> indices;
    vertices.reserve(list.quads.size() * 4 * ui_vertex_floats);
    indices.reserve(list.quads.size() * 6);
    for (const UiQuad& q : list.quads) {
        const auto first = static_cast<std::uint32_t>(vertices.size() / ui_vertex_floats);
        const float textured = q.texture == 1 ? 1.0f : 0.0f;
        const glm::vec2 centre = (q.min + q.max) * 0.5f, half = (q.max - q.min) * 0.5f;
        // A blurred edge needs room outside the box to fade out in.
        const glm::vec2 reach = half + glm::vec2(q.texture == 1 ? 0.0f : q.softness + 1.0f);
        const glm::vec2 locals[4] = {-reach, {reach.x, -reach.y}, reach, {-reach.x, reach.y}};
        const glm::vec2 uvs[4] = {q.uv_min, {q.uv_max.x, q.uv_min.y}, q.uv_max, {q.uv_min.x, q.uv_max.y}};
        const float c = std::cos(q.angle), s = std::sin(q.angle);
        for (int i = 0; i < 4; ++i) {
            const glm::vec2 l = locals[i];
            const glm::vec2 at = centre + glm::vec2(c * l.x - s * l.y, s * l.x + c * l.y);
            // The uvs of text quads run over the glyph's box; plain quads have none to stretch.
            vertices.insert(vertices.end(), {at.x, at.y, uvs[i].x, uvs[i].y, q.color.r, q.color.g, q.color.b, q.color.a,
                                             textured, l.x, l.y, half.x, half.y, q.radius, q.border, q.softness});
        }
        indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    }

    glViewport(0, 0, frame_width_, frame_height_);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(ui_program_);
    glUniform2f(at(ui_program_, "u_screen"), static_cast<float>(frame_width_), static_cast<float>(frame_height_));
    glUniform1i(at(ui_program_, "u_font"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, font_texture_);
    glBindVertexArray(ui_vertex_array_);
    glBindBuffer(GL_ARRAY_BUFFER, ui_vertex_buffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
    ++draw_calls_;
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

}  // namespace engine
