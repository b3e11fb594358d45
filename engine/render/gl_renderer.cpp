#include "engine/render/gl_renderer.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <stdexcept>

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
uniform vec3 u_camera_position;
uniform vec3 u_fog_color;
uniform vec2 u_fog_range;
out vec4 o_color;
void main() {
    vec4 base = u_color * v_color * texture(u_texture, v_uv);
    float diffuse = max(dot(normalize(v_normal), -u_light_direction), 0.0);
    vec3 lit = base.rgb * (u_ambient + u_light_color * diffuse);
    float fog = clamp((distance(v_world, u_camera_position) - u_fog_range.x) / (u_fog_range.y - u_fog_range.x), 0.0, 1.0);
    o_color = vec4(mix(lit, u_fog_color, fog), base.a);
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
out vec4 o_color;
void main() {
    float up = smoothstep(0.0, 0.35, normalize(v_direction).y);
    o_color = vec4(mix(u_horizon, u_sky, up), 1.0);
}
)";

constexpr const char* ui_vertex = R"(#version 300 es
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in float a_textured;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
out float v_textured;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_textured = a_textured;
    gl_Position = vec4(a_position.x / u_screen.x * 2.0 - 1.0, 1.0 - a_position.y / u_screen.y * 2.0, 0.0, 1.0);
}
)";

constexpr const char* ui_fragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
in float v_textured;
uniform sampler2D u_font;
out vec4 o_color;
void main() {
    float coverage = mix(1.0, texture(u_font, v_uv).r, v_textured);
    o_color = vec4(v_color.rgb, v_color.a * coverage);
}
)";

/// Fog starts and ends this far from the camera, in metres.
constexpr float fog_start = 80.0f;
constexpr float fog_end = 600.0f;
/// The sky without a sky material.
constexpr glm::vec3 default_sky{0.45f, 0.65f, 0.9f};

// ---- GL helpers ------------------------------------------------------------------------------

unsigned compile(GLenum stage, const char* source) {
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    glDeleteShader(shader);
    throw std::runtime_error(std::string("GlRenderer: a shader does not compile: ") + log);
}

unsigned link(const char* vertex, const char* fragment) {
    const GLuint vs = compile(GL_VERTEX_SHADER, vertex);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment);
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

unsigned make_texture(GLenum format, int width, int height, const void* pixels, bool mipmaps) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, format == GL_RED ? GL_R8 : GL_RGBA8, width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint wrap = mipmaps ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    return texture;
}

glm::vec3 rgb(const Color& c) { return {c.r, c.g, c.b}; }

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

GlRenderer::GlRenderer() {
    lit_program_ = link(lit_vertex, lit_fragment);
    sky_program_ = link(sky_vertex, sky_fragment);
    ui_program_ = link(ui_vertex, ui_fragment);
    glGenVertexArrays(1, &empty_vertex_array_);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    white_texture_ = make_texture(GL_RGBA, 1, 1, white, false);
    // Until a font arrives, text quads are drawn solid rather than from an unset texture.
    font_texture_ = make_texture(GL_RED, 1, 1, white, false);

    glGenVertexArrays(1, &ui_vertex_array_);
    glGenBuffers(1, &ui_vertex_buffer_);
    glGenBuffers(1, &ui_index_buffer_);
    glBindVertexArray(ui_vertex_array_);
    glBindBuffer(GL_ARRAY_BUFFER, ui_vertex_buffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ui_index_buffer_);
    const GLsizei stride = 9 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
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
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertices.size() * sizeof(Vertex)),
                 mesh->vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.index_buffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(std::uint32_t)),
                 mesh->indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
    glBindVertexArray(0);
    return meshes_.emplace(mesh.get(), gpu).first->second;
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
    const unsigned made = image ? make_texture(GL_RGBA, image->width, image->height, image->rgba.data(), true)
                                : white_texture_;
    textures_.emplace(name, made);
    return made;
}

// ---- scene pass ------------------------------------------------------------------------------

void GlRenderer::collect(GameObject& object, SceneLighting& lighting, bool& light_found) {
    if (!object.active_self()) return;
    if (auto* camera = object.get_component<Camera>(); camera && camera->enabled()) cameras_.push_back(camera);
    if (auto* light = object.get_component<Light>(); light && light->enabled() && !light_found) {
        light_found = true;
        lighting.light_direction = glm::normalize(light->direction());
        lighting.light_color = rgb(light->color) * light->intensity;
    }
    auto* filter = object.get_component<MeshFilter>();
    auto* renderer = object.get_component<Renderer>();
    if (filter && filter->mesh && !filter->mesh->indices.empty() && renderer && renderer->enabled()) {
        const Material* material = renderer->material();
        const Color color = material ? material->color : Color{};
        const unsigned tex = material && material->main_texture ? texture_for(material->main_texture->name) : white_texture_;
        const bool see_through = color.a < 1.0f || (material && material->shader && material->shader->see_through);
        DrawItem item{&upload(filter->mesh), object.transform().local_to_world(), {color.r, color.g, color.b, color.a}, tex};
        item.world_centre = glm::vec3(item.model * glm::vec4(item.mesh->centre, 1.0f));
        const glm::mat3 m(item.model);
        item.world_radius = item.mesh->radius * std::max({glm::length(m[0]), glm::length(m[1]), glm::length(m[2])});
        (see_through ? see_through_ : opaque_).push_back(item);
    }
    for (std::size_t i = 0; i < object.child_count(); ++i) collect(object.child(i), lighting, light_found);
}

void GlRenderer::render(Engine& engine, int width, int height) {
    const auto started = std::chrono::steady_clock::now();
    draw_calls_ = 0;
    frame_width_ = width;
    frame_height_ = height;
    opaque_.clear();
    see_through_.clear();
    cameras_.clear();

    SceneLighting lighting;
    lighting.ambient = rgb(engine.render_settings().ambient);
    const MaterialRef& sky = engine.render_settings().skybox;
    lighting.sky = sky ? rgb(sky->color) : default_sky;
    lighting.horizon = glm::mix(lighting.sky, glm::vec3(1.0f), 0.55f);
    bool light_found = false;
    for (std::size_t i = 0; i < engine.root_count(); ++i) collect(engine.root(i), lighting, light_found);

    // Whatever no camera covers shows the sky colour rather than last frame's pixels.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(lighting.sky.r, lighting.sky.g, lighting.sky.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    std::stable_sort(cameras_.begin(), cameras_.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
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
    camera.aspect = static_cast<float>(w) / static_cast<float>(h);

    glViewport(x, y, w, h);
    glScissor(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);

    const glm::mat4 view = camera.view_matrix();
    const glm::mat4 projection = camera.projection_matrix();
    const glm::mat4 view_projection = projection * view;
    const glm::vec3 eye = camera.transform().position();

    // The sky: drawn first, under everything, so it needs neither depth nor a colour clear.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(sky_program_);
    const glm::mat4 turn_only = projection * glm::mat4(glm::mat3(view));
    glUniformMatrix4fv(at(sky_program_, "u_inverse_view_projection"), 1, GL_FALSE, glm::value_ptr(glm::inverse(turn_only)));
    glUniform3fv(at(sky_program_, "u_sky"), 1, glm::value_ptr(lighting.sky));
    glUniform3fv(at(sky_program_, "u_horizon"), 1, glm::value_ptr(lighting.horizon));
    glBindVertexArray(empty_vertex_array_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++draw_calls_;

    glUseProgram(lit_program_);
    glUniform3fv(at(lit_program_, "u_light_direction"), 1, glm::value_ptr(lighting.light_direction));
    glUniform3fv(at(lit_program_, "u_light_color"), 1, glm::value_ptr(lighting.light_color));
    glUniform3fv(at(lit_program_, "u_ambient"), 1, glm::value_ptr(lighting.ambient));
    glUniform3fv(at(lit_program_, "u_camera_position"), 1, glm::value_ptr(eye));
    // Far things fade into the horizon, where they stand against the sky.
    glUniform3fv(at(lit_program_, "u_fog_color"), 1, glm::value_ptr(lighting.horizon));
    glUniform2f(at(lit_program_, "u_fog_range"), fog_start, fog_end);
    glUniform1i(at(lit_program_, "u_texture"), 0);
    glActiveTexture(GL_TEXTURE0);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Meshes wind counter-clockwise seen from outside in our left-handed world; the view matrix
    // mirrors Z into GL's right-handed view space, so on screen their fronts turn clockwise.
    glFrontFace(GL_CW);
    draw_items(opaque_, view_projection);

    for (DrawItem& item : see_through_) item.distance = glm::distance(eye, item.world_centre);
    std::stable_sort(see_through_.begin(), see_through_.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    draw_items(see_through_, view_projection);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}

void GlRenderer::draw_items(const std::vector<DrawItem>& items, const glm::mat4& view_projection) {
    const std::array<glm::vec4, 6> planes = view_planes(view_projection);
    glUniformMatrix4fv(at(lit_program_, "u_view_projection"), 1, GL_FALSE, glm::value_ptr(view_projection));
    const GLint model_at = at(lit_program_, "u_model");
    const GLint normal_at = at(lit_program_, "u_normal_matrix");
    const GLint color_at = at(lit_program_, "u_color");
    for (const DrawItem& item : items) {
        if (outside(planes, item.world_centre, item.world_radius)) continue;
        const glm::mat3 normal_matrix = glm::transpose(glm::inverse(glm::mat3(item.model)));
        glUniformMatrix4fv(model_at, 1, GL_FALSE, glm::value_ptr(item.model));
        glUniformMatrix3fv(normal_at, 1, GL_FALSE, glm::value_ptr(normal_matrix));
        glUniform4fv(color_at, 1, glm::value_ptr(item.color));
        glBindTexture(GL_TEXTURE_2D, item.texture);
        glBindVertexArray(item.mesh->vertex_array);
        glDrawElements(GL_TRIANGLES, item.mesh->index_count, GL_UNSIGNED_INT, nullptr);
        ++draw_calls_;
    }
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
        font_texture_ = make_texture(GL_RED, font.width, font.height, font.alpha.data(), false);
        font_revision_ = font.revision;
        font_width_ = font.width;
        font_height_ = font.height;
    }

    std::vector<float> vertices;
    std::vector<std::uint32_t> indices;
    vertices.reserve(list.quads.size() * 36);
    indices.reserve(list.quads.size() * 6);
    for (const UiQuad& q : list.quads) {
        const auto first = static_cast<std::uint32_t>(vertices.size() / 9);
        const float textured = q.texture == 1 ? 1.0f : 0.0f;
        const glm::vec2 corners[4] = {q.min, {q.max.x, q.min.y}, q.max, {q.min.x, q.max.y}};
        const glm::vec2 uvs[4] = {q.uv_min, {q.uv_max.x, q.uv_min.y}, q.uv_max, {q.uv_min.x, q.uv_max.y}};
        for (int i = 0; i < 4; ++i)
            vertices.insert(vertices.end(), {corners[i].x, corners[i].y, uvs[i].x, uvs[i].y, q.color.r, q.color.g,
                                             q.color.b, q.color.a, textured});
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
