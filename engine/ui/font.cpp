/*
 * Bakes the outlines of a text font and an optional icon font into one distance-field atlas with
 * stb_truetype, then measures, wraps and lays out strings as quads that point into it. Loading
 * either font keeps its bytes and ends in `bake`, which rebuilds both glyph lists and the atlas
 * together. Glyphs are found by position, so the order in which `bake` adds them and the
 * arithmetic in `glyph` must agree. Measuring and drawing decode text the same way and scale from
 * the baked size, which keeps widths and quads in step.
 */
#include "engine/ui/font.hpp"

#include <filesystem>
#include "engine/ui/icons.hpp"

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
// The ranges end at 126 and 255. Codes 127 to 159 lie in neither and come out of `glyph` as '?'.
constexpr int latin1_first = 160, latin1_count = 96;

/// The next code point of UTF-8 `text` at `i`, advancing `i`; a broken sequence reads as '?'.
char32_t next_codepoint(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    // The caller makes sure that `i` is inside the text. At least this byte is consumed, so loops
    // over a broken text still end.
    const unsigned char lead = byte(i++);
    if (lead < 0x80) return lead;
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0) return U'?';
    // The mask keeps the payload of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three
    // further bytes. For 'é', 0xC3 gives 3 and 0xA9 adds 0x29, which makes 0xE9.
    char32_t cp = lead & (0x3F >> extra);
    for (; extra > 0; --extra) {
        // The byte that breaks the sequence is not consumed, so a lone lead byte before 'A' reads
        // as '?' and then 'A'.
        if (i >= text.size() || (byte(i) & 0xC0) != 0x80) return U'?';
        cp = (cp << 6) | (byte(i++) & 0x3F);
    }
    return cp;
}

}  // namespace

std::string Font::default_path(const std::string& installed_copy) {
    const char* env = std::getenv("BUSLINE_FONT");
    // A variable set to nothing counts as unset. The path is not checked here; a wrong one shows
    // up as an error from `load`.
    if (env && *env) return env;
    std::error_code error;
    // The overload with an error code does not throw; a path that cannot be examined simply falls
    // through to the system's font.
    if (!installed_copy.empty() && std::filesystem::is_regular_file(installed_copy, error)) return installed_copy;
    return system_path;
}

std::string Font::default_icon_path(const std::string& installed_copy) {
    const char* env = std::getenv("BUSLINE_ICON_FONT");
    if (env && *env) return env;
    std::error_code error;
    if (!installed_copy.empty() && std::filesystem::is_regular_file(installed_copy, error)) return installed_copy;
    return icon_system_path;
}

namespace {

bool read_font(const std::string& path, std::vector<unsigned char>& data, stbtt_fontinfo& info) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    data.assign(std::istreambuf_iterator<char>(in), {});
    // stb_truetype is not told how long the data is, so a file too short for the 12-byte font
    // header is turned away before it looks.
    const int offset = data.size() < 12 ? -1 : stbtt_GetFontOffsetForIndex(data.data(), 0);
    // `info` keeps a pointer into `data`, so it is usable only as long as that buffer lives.
    return offset >= 0 && stbtt_InitFont(&info, data.data(), offset);
}

/// Glyph bitmaps placed on shelves, left to right and top to bottom, in an atlas `width` wide.
struct Shelves {
    // `x` and `y` are the next free corner, `shelf` the height of the tallest bitmap on the
    // current shelf.
    int width, x = 0, y = 0, shelf = 0;
    std::vector<std::uint8_t> pixels;
    /// The top-left corner for a `w` × `h` bitmap, the atlas growing downwards as needed.
    glm::ivec2 add(const unsigned char* bitmap, int w, int h) {
        // The extra pixel keeps neighbours apart, so that filtering at a glyph's edge does not
        // pick up the next one. With a width of 512 and `x` at 480, a bitmap 31 wide still fits
        // and one 32 wide starts a new shelf.
        if (x + w + 1 > width) {
            x = 0;
            y += shelf + 1;
            shelf = 0;
        }
        const glm::ivec2 at{x, y};
        // Grows by whole rows of zeros, which read as far outside any outline; rows already filled
        // keep their place because the width does not change.
        if (static_cast<std::size_t>(y + h) * width > pixels.size()) pixels.resize(static_cast<std::size_t>(y + h) * width, 0);
        for (int row = 0; row < h; ++row)
            std::copy_n(bitmap + row * w, w, pixels.begin() + static_cast<std::ptrdiff_t>((y + row) * width + x));
        x += w + 1;
        shelf = std::max(shelf, h);
        return at;
    }
};

/// A glyph as baked: its field's bitmap and where it stands from the pen.
struct Baked {
    // Allocated by stb_truetype and released in `bake` once copied; null for a glyph without an
    // outline, such as the space.
    unsigned char* bitmap = nullptr;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    float advance = 0;
};

Baked bake_glyph(const stbtt_fontinfo& info, float em, char32_t cp) {
    Baked b;
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&info, static_cast<int>(cp), &advance, &bearing);
    b.advance = advance * em;
    constexpr unsigned char on_edge = 128;
    // 128 / 6 is about 21.3 steps a pixel, so the field falls from 128 on the outline to 0 just
    // where its reach ends.
    const float per_pixel = static_cast<float>(on_edge) / static_cast<float>(Font::field_reach);
    b.bitmap = stbtt_GetCodepointSDF(&info, em, static_cast<int>(cp), Font::field_reach, on_edge, per_pixel, &b.w, &b.h,
                                     &b.xoff, &b.yoff);
    return b;
}

}  // namespace

std::string Font::load(const std::string& path) {
    // Cleared first, so that after a failed load `loaded` is false and text draws as nothing.
    glyphs_.clear();
    stbtt_fontinfo info;
    // Opened once just to tell a file that cannot be read from one that is not a font.
    std::ifstream probe(path, std::ios::binary);
    if (!probe) return error_ = "font: cannot read " + path + " (install fonts-dejavu-core or set BUSLINE_FONT)";
    if (!read_font(path, text_data_, info)) {
        // `load_icons` bakes from these bytes too, so those of a rejected file must not stay
        // behind.
        text_data_.clear();
        return error_ = "font: " + path + " is not a TrueType font";
    }
    return bake();
}

std::string Font::load_icons(const std::string& path) {
    stbtt_fontinfo info;
    std::ifstream probe(path, std::ios::binary);
    if (!probe) return "font: cannot read the icons of " + path + " (install fonts-font-awesome or set BUSLINE_ICON_FONT)";
    // Read into a local buffer, so a bad file leaves the icons already loaded as they are.
    std::vector<unsigned char> data;
    if (!read_font(path, data, info)) return "font: " + path + " is not a TrueType font";
    icon_data_ = std::move(data);
    // The letters are baked again along with the icons, since both share the atlas. Without a text
    // font this fails, but the icon bytes stay and the next successful `load` bakes them.
    return bake();
}

std::string Font::bake() {
    glyphs_.clear();
    icon_glyphs_.clear();
    stbtt_fontinfo text, icon;
    if (text_data_.empty() || !stbtt_InitFont(&text, text_data_.data(), stbtt_GetFontOffsetForIndex(text_data_.data(), 0)))
        return error_ = "font: no font to bake";
    const bool with_icons =
        !icon_data_.empty() && stbtt_InitFont(&icon, icon_data_.data(), stbtt_GetFontOffsetForIndex(icon_data_.data(), 0));

    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&text, &ascent, &descent, &gap);
    // The scale from font units to pixels that makes ascent to descent span 40 pixels. Descent is
    // negative below the baseline, so subtracting it below adds its depth, and the line height is
    // 40 plus the scaled gap.
    const float em = stbtt_ScaleForPixelHeight(&text, bake_size);
    ascent_ = ascent * em;
    line_height_ = (ascent - descent + gap) * em;
    // Icons stand on the baseline about as tall as the capitals beside them.
    const float icon_em = with_icons ? stbtt_ScaleForPixelHeight(&icon, bake_size * 0.85f) : 0.0f;

    Shelves shelves{512, 0, 0, 0, {}};
    std::vector<std::pair<Baked, glm::ivec2>> placed;
    // Texture corners are stored in atlas pixels for now, because the final height is known only
    // after the last glyph.
    auto add = [&](const stbtt_fontinfo& info, float scale, char32_t cp, std::vector<Glyph>& into) {
        Baked b = bake_glyph(info, scale, cp);
        const glm::ivec2 at = b.bitmap ? shelves.add(b.bitmap, b.w, b.h) : glm::ivec2(0);
        placed.emplace_back(b, at);
        into.push_back({{static_cast<float>(b.xoff), static_cast<float>(b.yoff)},
                        {static_cast<float>(b.xoff + b.w), static_cast<float>(b.yoff + b.h)},
                        glm::vec2(at),
                        glm::vec2(at + glm::ivec2(b.w, b.h)),
                        b.advance});
        // An empty extent is how `append_line` recognises a glyph that only moves the pen.
        if (!b.bitmap) into.back().offset_max = into.back().offset_min;
        stbtt_FreeSDF(b.bitmap, nullptr);
    };
    // `glyph` counts on this order: ASCII first, then Latin-1, with the icons in a list of their
    // own that follows `icons::all`.
    for (int cp = ascii_first; cp < ascii_first + ascii_count; ++cp) add(text, em, static_cast<char32_t>(cp), glyphs_);
    for (int cp = latin1_first; cp < latin1_first + latin1_count; ++cp) add(text, em, static_cast<char32_t>(cp), glyphs_);
    if (with_icons)
        for (char32_t cp : icons::all) add(icon, icon_em, cp, icon_glyphs_);

    // Texture sizes stay powers of two for the oldest WebGL implementations' sake.
    int height = 1;
    while (static_cast<std::size_t>(height) * shelves.width < shelves.pixels.size()) height *= 2;
    shelves.pixels.resize(static_cast<std::size_t>(height) * shelves.width, 0);
    const glm::vec2 inv{1.0f / static_cast<float>(shelves.width), 1.0f / static_cast<float>(height)};
    for (auto* list : {&glyphs_, &icon_glyphs_})
        for (Glyph& g : *list) {
            // From pixels to the 0 to 1 range of texture coordinates.
            g.uv_min *= inv;
            g.uv_max *= inv;
        }
    atlas_.width = shelves.width;
    atlas_.height = height;
    atlas_.alpha = std::move(shelves.pixels);
    ++atlas_.revision;
    error_.clear();
    return {};
}

// Indexes the letters unchecked, so callers test `loaded` first. 'é' (233) is found at 95 + (233 -
// 160) = 168. Null comes back only for an icon that was not baked.
const Font::Glyph* Font::glyph(char32_t cp) const {
    if (cp >= ascii_first && cp < ascii_first + ascii_count) return &glyphs_[cp - ascii_first];
    if (cp >= latin1_first && cp < latin1_first + latin1_count) return &glyphs_[ascii_count + (cp - latin1_first)];
    for (std::size_t i = 0; i < icon_glyphs_.size(); ++i)
        if (icons::all[i] == cp) return &icon_glyphs_[i];
    // An icon the icon font did not bring draws as nothing; any other unknown letter as '?'.
    if (std::find(std::begin(icons::all), std::end(icons::all), cp) != std::end(icons::all)) return nullptr;
    return &glyphs_[U'?' - ascii_first];
}

float Font::line_width(std::string_view line, float size) const {
    if (!loaded()) return 0.0f;
    float width = 0.0f;
    // `next_codepoint` moves `i` on, which is why the loop has no step of its own.
    for (std::size_t i = 0; i < line.size();)
        if (const Glyph* g = glyph(next_codepoint(line, i))) width += g->advance;
    return width * size / bake_size;
}

glm::vec2 Font::measure(std::string_view text, float size) const {
    if (!loaded() || text.empty()) return {0.0f, 0.0f};
    float widest = 0.0f;
    int lines = 0;
    // Running up to and including the end counts the empty line after a final newline: "a\n"
    // measures two lines high.
    for (std::size_t start = 0; start <= text.size(); ++lines) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        widest = std::max(widest, line_width(text.substr(start, end - start), size));
        start = end + 1;
    }
    return {widest, lines * line_height(size)};
}

std::vector<std::string> Font::wrap(std::string_view text, float size, float max_width) const {
    std::vector<std::string> lines;
    // An empty paragraph still gives one empty line, and so does an empty text, although `measure`
    // gives that no height.
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view paragraph = text.substr(start, end - start);
        std::string line;
        for (std::size_t w = 0; w < paragraph.size();) {
            // Skips runs of spaces, so leading and trailing ones vanish and several between words
            // become one.
            const std::size_t word_start = paragraph.find_first_not_of(' ', w);
            if (word_start == std::string_view::npos) break;
            const std::size_t word_end = std::min(paragraph.find(' ', word_start), paragraph.size());
            const std::string_view word = paragraph.substr(word_start, word_end - word_start);
            std::string longer = line.empty() ? std::string(word) : line + ' ' + std::string(word);
            // The whole candidate line is measured, not the word alone. An empty line takes its
            // word whatever the width, so an overlong word is kept whole and the loop moves on.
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
    // Glyph offsets count from the baseline, so the pen starts one scaled ascent below the top
    // edge.
    glm::vec2 pen{top_left.x, top_left.y + ascent_ * s};
    for (std::size_t i = 0; i < line.size();) {
        // A newline is no break here; it is outside the baked ranges and draws as '?', so callers
        // split the text first.
        const Glyph* g = glyph(next_codepoint(line, i));
        if (!g) continue;
        // Spaces and other blank glyphs only move the pen.
        if (g->offset_max.x > g->offset_min.x && g->offset_max.y > g->offset_min.y) {
            UiQuad q{pen + g->offset_min * s, pen + g->offset_max * s, color, 1, g->uv_min, g->uv_max};
            quads.push_back(q);
        }
        pen.x += g->advance * s;
    }
}

}  // namespace engine
