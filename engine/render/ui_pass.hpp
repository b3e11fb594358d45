#pragma once
/// The interface over the finished frame: 2-D quads in pixels (top-left origin), rounded boxes
/// drawn by their signed distance and text from the font's distance field, a draw for each run
/// of boxes or of text.

#include <vector>

#include "engine/render/draw_stats.hpp"
#include "engine/ui/draw_list.hpp"

namespace engine {

struct ShaderPrograms;

class UiPass {
public:
    /// Needs a current GLES 3.0 context and `programs`, which must outlive the pass.
    explicit UiPass(const ShaderPrograms& programs);
    ~UiPass();
    UiPass(const UiPass&) = delete;
    UiPass& operator=(const UiPass&) = delete;

    /// Draws `list` over a `width` × `height` frame; a quad with texture 1 takes its alpha from
    /// `font`, uploaded again whenever its revision changes.
    /// The quads are uploaded only when they differ from the last call's.
    void draw(const UiDrawList& list, const FontAtlas& font, int width, int height, DrawStats& stats);

private:
    bool same_as_last(const UiDrawList& list) const;
    /// Builds the quads' vertices and indices into the pass's buffers, bound before.
    void upload(const UiDrawList& list);

    const ShaderPrograms& programs_;
    unsigned font_texture_ = 0;
    int font_revision_ = -1, font_width_ = 0, font_height_ = 0;
    unsigned vertex_array_ = 0, vertex_buffer_ = 0, index_buffer_ = 0;
    std::vector<UiQuad> last_quads_;
    /// The uploaded quads in runs of boxes or of text, each drawn with its own program.
    struct Run {
        bool text = false;
        std::size_t count = 0;
    };
    std::vector<Run> runs_;
};

}  // namespace engine
