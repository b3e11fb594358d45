/*
 * Draws a list of interface quads over the frame. `draw` first renews the font texture if the
 * atlas has changed, then has `upload` rebuild the vertex and index buffers, but only when the
 * list differs from the last one. `upload` also cuts the list into `runs_`, stretches of boxes or
 * of text, and `draw` issues one indexed draw for each. The buffers, `runs_` and `last_quads_`
 * describe the same list and have to change together.
 */
#include "engine/render/ui_pass.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "engine/render/gl.hpp"
#include "engine/render/gpu_cache.hpp"
#include "engine/render/shader_programs.hpp"

namespace engine {
namespace {

/// Floats a UI vertex carries: position, uv, colour, local position, half size, shape.
constexpr int ui_vertex_floats = 15;

}  // namespace

UiPass::UiPass(const ShaderPrograms& programs) : programs_(programs) {
    // A texel of 1 lies above the shader's 0.5 edge, so coverage is full.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    // Until a font arrives, text quads are drawn solid rather than from an unset texture.
    font_texture_ = make_texture(GL_RED, 1, 1, white, false, false);

    glGenVertexArrays(1, &vertex_array_);
    glGenBuffers(1, &vertex_buffer_);
    glGenBuffers(1, &index_buffer_);
    glBindVertexArray(vertex_array_);
    glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer_);
    // The vertex array remembers this binding, so `draw` need not repeat it; the GL_ARRAY_BUFFER
    // binding is not remembered, so `draw` sets it again.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, index_buffer_);
    const GLsizei stride = ui_vertex_floats * sizeof(float);
    // Components at locations 0 to 5 of `ui_vertex`. They add up to `ui_vertex_floats`, 15, and
    // start at floats 0, 2, 4, 8, 10 and 12.
    const int sizes[] = {2, 2, 4, 2, 2, 3};
    std::size_t offset = 0;
    for (GLuint i = 0; i < 6; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset * sizeof(float)));
        offset += static_cast<std::size_t>(sizes[i]);
    }
    glBindVertexArray(0);
}

UiPass::~UiPass() {
    glDeleteTextures(1, &font_texture_);
    glDeleteBuffers(1, &vertex_buffer_);
    glDeleteBuffers(1, &index_buffer_);
    glDeleteVertexArrays(1, &vertex_array_);
}

void UiPass::draw(const UiDrawList& list, const FontAtlas& font, int width, int height, DrawStats& stats) {
    // An atlas that is empty or whose pixels do not match its size is passed over, and the texture
    // already there stays in use.
    const bool font_ready = font.width > 0 && font.height > 0 &&
                            font.alpha.size() == static_cast<std::size_t>(font.width) * font.height;
    if (font_ready && (font.revision != font_revision_ || font.width != font_width_ || font.height != font_height_)) {
        glDeleteTextures(1, &font_texture_);
        font_texture_ = make_texture(GL_RED, font.width, font.height, font.alpha.data(), false, false);
        font_revision_ = font.revision;
        font_width_ = font.width;
        font_height_ = font.height;
    }

    // Bound before `upload`, whose index data goes to whichever element buffer the bound vertex
    // array holds.
    glBindVertexArray(vertex_array_);
    glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer_);
    if (!same_as_last(list)) {
        upload(list);
        last_quads_ = list.quads;
    }

    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    // The flip from y down to y up makes the quads clockwise, which GL by default takes for back
    // faces.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Colours blend over what is there while the frame's alpha stays opaque: a shot or a page
    // behind the canvas never shows through a translucent panel.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, font_texture_);
    // Uniforms belong to a program, so both need the screen's size.
    for (const UiProgram* program : {&programs_.ui_boxes, &programs_.ui_text}) {
        glUseProgram(program->id);
        glUniform2f(program->screen, static_cast<float>(width), static_cast<float>(height));
    }
    // In the list's order, a draw for each run of boxes or of text.
    std::size_t first = 0;
    for (const Run& run : runs_) {
        glUseProgram(run.text ? programs_.ui_text.id : programs_.ui_boxes.id);
        // The last argument is a byte offset: a run starting at quad 3 begins at 3 × 6 × 4 = 72.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.count * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(first * 6 * sizeof(std::uint32_t)));
        first += run.count;
        ++stats.draw_calls;
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glUseProgram(0);
}

// Sizes are compared first, so memcmp stays within both arrays. A difference in bytes alone, such
// as 0 against −0, merely costs an upload.
bool UiPass::same_as_last(const UiDrawList& list) const {
    static_assert(std::is_trivially_copyable_v<UiQuad> && sizeof(UiQuad) == 17 * sizeof(float),
                  "quads compared byte for byte: no padding");
    return list.quads.size() == last_quads_.size() &&
           std::memcmp(list.quads.data(), last_quads_.data(), list.quads.size() * sizeof(UiQuad)) == 0;
}

void UiPass::upload(const UiDrawList& list) {
    std::vector<float> vertices;
    std::vector<std::uint32_t> indices;
    vertices.reserve(list.quads.size() * 4 * ui_vertex_floats);
    indices.reserve(list.quads.size() * 6);
    runs_.clear();
    for (const UiQuad& q : list.quads) {
        const auto first = static_cast<std::uint32_t>(vertices.size() / ui_vertex_floats);
        const bool text = q.texture == 1;
        // Only neighbours are joined, as blending depends on order: box, box, text, box gives runs
        // of 2, 1 and 1.
        if (runs_.empty() || runs_.back().text != text) runs_.push_back({text, 0});
        ++runs_.back().count;
        const glm::vec2 centre = (q.min + q.max) * 0.5f, half = (q.max - q.min) * 0.5f;
        // A blurred edge needs room outside the box to fade out in.
        const glm::vec2 reach = half + glm::vec2(q.texture == 1 ? 0.0f : q.softness + 1.0f);
        const glm::vec2 locals[4] = {-reach, {reach.x, -reach.y}, reach, {-reach.x, reach.y}};
        const glm::vec2 uvs[4] = {q.uv_min, {q.uv_max.x, q.uv_min.y}, q.uv_max, {q.uv_min.x, q.uv_max.y}};
        // Turns the corners about the centre, clockwise on screen for a positive angle. The
        // unturned corner goes along as the local position, so the shader measures the box
        // upright.
        const float c = std::cos(q.angle), s = std::sin(q.angle);
        for (int i = 0; i < 4; ++i) {
            const glm::vec2 l = locals[i];
            const glm::vec2 at = centre + glm::vec2(c * l.x - s * l.y, s * l.x + c * l.y);
            // The uvs of text quads run over the glyph's box; plain quads have none to stretch.
            vertices.insert(vertices.end(), {at.x, at.y, uvs[i].x, uvs[i].y, q.color.r, q.color.g, q.color.b, q.color.a, l.x,
                                             l.y, half.x, half.y, q.radius, q.border, q.softness});
        }
        // Two triangles sharing the diagonal from corner 0 to corner 2.
        indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    }

    // Replaces the whole store, so the list may grow or shrink freely.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STREAM_DRAW);
}

}  // namespace engine
