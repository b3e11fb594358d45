#include "engine/ui/font.hpp"

#include <filesystem>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wcast-qual"
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace engine {

namespace {

// The baked ranges: printable ASCII, then Latin-1 from the no-break space to 'ÿ'.
constexpr int ascii_first = 32, ascii_count = 95;
constexpr int latin1_first = 160, latin1_count = 96;

/// The next code point of UTF-8 `text` at `i`, advancing `i`; a broken sequence reads as '?'.
char32_t next_codepoint(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i++);
    if (lead < 0x80) return lead;
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0) return U'?';
    char32_t cp = lead & (0x3F >> extra);
    for (; extra > 0; --extra) {
        if (i >= text.size() || (byte(i) & 0xC0) != 0x80) return U'?';
        cp = (cp << 6) | (byte(i++) & 0x3F);
    }
    return cp;
}

}  // namespace

std::string Font::default_path(const std::string& installed_copy) {
    const char* env = std::getenv("BUSLINE_FONT");
    if (env && *env) return env;
    std::error_code error;
    if (!installed_copy.empty() && std::filesystem::is_regular_file(installed_copy, error)) return installed_copy;
    return system_path;
}

std::string Font::load(const std::string& path) {
    glyphs_.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) return error_ = "font: cannot read " + path + " (install fonts-dejavu-core or set BUSLINE_FONT)";
    const std::vector<unsigned char> data{std::istreambuf_iterator<char>(in), {}};

    stbtt_fontinfo info;
    const int offset = data.size() < 12 ? -1 : stbtt_GetFontOffsetForIndex(data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&info, data.data(), offset))
        return error_ = "font: " + path + " is not a TrueType font";

    std::vector<stbtt_packedchar> packed(ascii_count + latin1_count);
    stbtt_pack_range ranges[2] = {};
    ranges[0] = {bake_size, ascii_first, nullptr, ascii_count, packed.data(), 0, 0};
    ranges[1] = {bake_size, latin1_first, nullptr, latin1_count, packed.data() + ascii_count, 0, 0};

    // Grow the atlas until every glyph fits; 512² is ample for 32 px.
    std::vector<std::uint8_t> pixels;
    int side = 256;
    for (;; side *= 2) {
        if (side > 4096) return error_ = "font: the glyphs of " + path + " do not fit an atlas";
        pixels.assign(static_cast<std::size_t>(side) * side, 0);
        stbtt_pack_context pack;
        if (!stbtt_PackBegin(&pack, pixels.data(), side, side, 0, 1, nullptr))
            return error_ = "font: cannot bake " + path;
        const int ok = stbtt_PackFontRanges(&pack, data.data(), 0, ranges, 2);
        stbtt_PackEnd(&pack);
        if (ok) break;
    }

    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    const float em = stbtt_ScaleForPixelHeight(&info, bake_size);
    ascent_ = ascent * em;
    line_height_ = (ascent - descent + gap) * em;

    const float inv = 1.0f / static_cast<float>(side);
    for (const stbtt_packedchar& p : packed)
        glyphs_.push_back({{p.xoff, p.yoff},
                           {p.xoff2, p.yoff2},
                           {p.x0 * inv, p.y0 * inv},
                           {p.x1 * inv, p.y1 * inv},
                           p.xadvance});
    atlas_.width = atlas_.height = side;
    atlas_.alpha = std::move(pixels);
    ++atlas_.revision;
    error_.clear();
    return {};
}

const Font::Glyph& Font::glyph(char32_t cp) const {
    if (cp >= ascii_first && cp < ascii_first + ascii_count) return glyphs_[cp - ascii_first];
    if (cp >= latin1_first && cp < latin1_first + latin1_count)
        return glyphs_[ascii_count + (cp - latin1_first)];
    return glyphs_[U'?' - ascii_first];
}

float Font::line_width(std::string_view line, float size) const {
    if (!loaded()) return 0.0f;
    float width = 0.0f;
    for (std::size_t i = 0; i < line.size();) width += glyph(next_codepoint(line, i)).advance;
    return width * size / bake_size;
}

glm::vec2 Font::measure(std::string_view text, float size) const {
    if (!loaded() || text.empty()) return {0.0f, 0.0f};
    float widest = 0.0f;
    int lines = 0;
    for (std::size_t start = 0; start <= text.size(); ++lines) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        widest = std::max(widest, line_width(text.substr(start, end - start), size));
        start = end + 1;
    }
    return {widest, lines * line_height(size)};
}

std::vector<std::string> Font::wrap(std::string_view text, float size, float max_width) const {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view paragraph = text.substr(start, end - start);
        std::string line;
        for (std::size_t w = 0; w < paragraph.size();) {
            const std::size_t word_start = paragraph.find_first_not_of(' ', w);
            if (word_start == std::string_view::npos) break;
            const std::size_t word_end = std::min(paragraph.find(' ', word_start), paragraph.size());
            const std::string_view word = paragraph.substr(word_start, word_end - word_start);
            std::string longer = line.empty() ? std::string(word) : line + ' ' + std::string(word);
            if (!line.empty() && line_width(longer, size) > max_width) {
                lines.push_back(std::move(line));
                line = std::string(word);
            } else {
                line = std::move(longer);
            }
            w = word_end;
        }
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

void Font::append_line(std::string_view line, glm::vec2 top_left, float size, Color color,
                       std::vector<UiQuad>& quads) const {
    if (!loaded()) return;
    const float s = size / bake_size;
    glm::vec2 pen{top_left.x, top_left.y + ascent_ * s};
    for (std::size_t i = 0; i < line.size();) {
        const Glyph& g = glyph(next_codepoint(line, i));
        // Spaces and other blank glyphs only move the pen.
        if (g.offset_max.x > g.offset_min.x && g.offset_max.y > g.offset_min.y)
            quads.push_back({pen + g.offset_min * s, pen + g.offset_max * s, color, 1, g.uv_min, g.uv_max});
        pen.x += g.advance * s;
    }
}

}  // namespace engine
