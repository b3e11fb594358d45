/*
 * Turns font files into distance-field glyph bitmaps, packs them into one atlas and lays out text
 * as quads that sample it. `load` and `load_icons` each obtain a glyph set, from a cache or by
 * baking, and `compose` rebuilds the atlas and the glyph tables from the sets at hand. Icons
 * loaded before any text font are kept, though the call returns an error, and the next successful
 * `load` brings them in. Measuring, wrapping and drawing share one decoder and one glyph lookup,
 * so widths agree with what is drawn; they work in baked pixels and scale by `size / bake_size`.
 */
#include "engine/ui/font.hpp"

#include <filesystem>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>

#include <unistd.h>

#include "engine/core/log.hpp"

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
    // `i` must be inside the text on entry. It moves on by at least one byte whatever is found,
    // which is what ends the callers' loops.
    const unsigned char lead = byte(i++);
    if (lead < 0x80) return lead;
    // The number of bytes that follow the lead. A byte from 0x80 to 0xBF can only continue a
    // sequence, so as a lead it gives -1.
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0) return U'?';
    // The mask keeps the lead's payload bits. For 'é', bytes C3 A9, `extra` is 1 and the mask
    // 0x1F: C3 leaves 3, and 3 * 64 + 0x29 is 233.
    char32_t cp = lead & (0x3F >> extra);
    for (; extra > 0; --extra) {
        // `i` stays on the byte that broke the sequence, so that byte is read next as a lead of
        // its own and a letter after a cut sequence is not lost.
        if (i >= text.size() || (byte(i) & 0xC0) != 0x80) return U'?';
        cp = (cp << 6) | (byte(i++) & 0x3F);
    }
    return cp;
}

}  // namespace

// The environment variable wins without a look at the file, so a wrong path there shows up as an
// error from `load` and not as a silent fallback. The installed copy is taken only if it exists.
std::string Font::default_path(const std::string& installed_copy) {
    const char* env = std::getenv("BUSLINE_FONT");
    if (env && *env) return env;
    std::error_code error;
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

// `info` keeps pointing into `data`, so `data` must stay alive and unchanged for as long as `info`
// is used. The stream is opened at its end so that `tellg` gives the size.
bool read_font(const std::string& path, std::vector<unsigned char>& data, stbtt_fontinfo& info) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    if (size < 0) return false;
    data.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(data.data()), size)) return false;
    // stb_truetype is not told the length of the data, so a file too short to hold a font header
    // is refused before it looks.
    const int offset = data.size() < 12 ? -1 : stbtt_GetFontOffsetForIndex(data.data(), 0);
    return offset >= 0 && stbtt_InitFont(&info, data.data(), offset);
}

/// Glyph bitmaps placed on shelves, left to right and top to bottom, in an atlas `width` wide.
struct Shelves {
    // `x` and `y` are the next free corner, and `shelf` is the height of the tallest bitmap on the
    // current row.
    int width, x = 0, y = 0, shelf = 0;
    std::vector<std::uint8_t> pixels;
    /// The top-left corner for a `w` × `h` bitmap, the atlas growing downwards as needed.
    glm::ivec2 add(const unsigned char* bitmap, int w, int h) {
        // Each bitmap takes one spare column, and each row one spare line, to keep neighbours
        // apart. At width 512 with `x` at 480, a bitmap 40 wide would need 521, so it starts a new
        // row. `w` itself must be less than `width`.
        if (x + w + 1 > width) {
            x = 0;
            y += shelf + 1;
            shelf = 0;
        }
        const glm::ivec2 at{x, y};
        // The width is fixed, so growing only adds zeroed rows at the end and what was placed
        // keeps its position.
        if (static_cast<std::size_t>(y + h) * width > pixels.size()) pixels.resize(static_cast<std::size_t>(y + h) * width, 0);
        for (int row = 0; row < h; ++row)
            std::copy_n(bitmap + row * w, w, pixels.begin() + static_cast<std::ptrdiff_t>((y + row) * width + x));
        x += w + 1;
        shelf = std::max(shelf, h);
        return at;
    }
};

/// A glyph as baked: its field's bitmap and where it stands from the pen.
struct BakedGlyph {
    // Pixels stand for a letter with ink; no pixels but an advance, for a blank such as the space;
    // neither, for a letter the font lacks. `compose` tells them apart by this. `pixels` holds
    // exactly `w * h` bytes, which the cache format relies on.
    int w = 0, h = 0, xoff = 0, yoff = 0;
    float advance = 0;
    std::vector<std::uint8_t> pixels;
};

BakedGlyph bake_glyph(const stbtt_fontinfo& info, float em, char32_t cp) {
    BakedGlyph b;
    // A letter the font does not have stays empty, no ink and no advance, rather than the
    // font's box for unknown letters: the text shows it as '?'.
    if (stbtt_FindGlyphIndex(&info, static_cast<int>(cp)) == 0) return b;
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&info, static_cast<int>(cp), &advance, &bearing);
    // The font gives the advance in its own units; `em` turns them into baked pixels.
    b.advance = advance * em;
    constexpr unsigned char on_edge = 128;
    // The field falls from 128 on the outline to 0 at `field_reach` pixels outside it. A reach of
    // 8 would mean 16 steps a pixel.
    const float per_pixel = static_cast<float>(on_edge) / static_cast<float>(Font::field_reach);
    unsigned char* bitmap = stbtt_GetCodepointSDF(&info, em, static_cast<int>(cp), Font::field_reach, on_edge,
                                                  per_pixel, &b.w, &b.h, &b.xoff, &b.yoff);
    // A letter without an outline yields no bitmap; its size is then zeroed to agree with the
    // empty `pixels`, while its advance stays.
    if (bitmap) b.pixels.assign(bitmap, bitmap + static_cast<std::size_t>(b.w) * static_cast<std::size_t>(b.h));
    else b.w = b.h = 0;
    stbtt_FreeSDF(bitmap, nullptr);
    return b;
}

// The order matters: `glyph` computes positions in the text set from it, ASCII first and Latin-1
// straight after.
std::vector<char32_t> letters() {
    std::vector<char32_t> cps;
    for (int cp = ascii_first; cp < ascii_first + ascii_count; ++cp) cps.push_back(static_cast<char32_t>(cp));
    for (int cp = latin1_first; cp < latin1_first + latin1_count; ++cp) cps.push_back(static_cast<char32_t>(cp));
    return cps;
}

}  // namespace

/// The glyphs of one font at one size, as baked.
struct Font::GlyphSet {
    // In the order of the code points handed to `glyphs_of`. The set carries no code points
    // itself, so whoever uses it must know that order.
    std::vector<BakedGlyph> glyphs;
};

namespace {

using GlyphSetRef = std::shared_ptr<const Font::GlyphSet>;

// Passing an earlier result as `hash` carries on from it, as if the bytes had been joined;
// `glyphs_of` builds its key that way.
std::uint64_t fnv1a(const void* bytes, std::size_t size, std::uint64_t hash = 14695981039346656037ull) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ p[i]) * 1099511628211ull;
    return hash;
}

// Baking is most of a cold start: each font's glyphs are baked once per program, and on the
// desktop kept in the user's cache folder for the next start. The web page's were baked as it
// was built and come packed in its data.
constexpr char cache_magic[8] = {'B', 'L', 'G', 'L', 'Y', 'P', 'H', '1'};

std::filesystem::path cache_dir() {
#ifdef __EMSCRIPTEN__
    return "/assets/cache/busline";
#else
    // A variable that is empty or holds a relative path is ignored. On the desktop, with neither
    // usable, the empty path sends `glyphs_of` to its table in memory.
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/') return std::filesystem::path(xdg) / "busline";
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return std::filesystem::path(home) / ".cache" / "busline";
    return {};
#endif
}

template <class T>
void put(std::string& out, T value) {
    // Values are stored as the machine holds them, without types or names, so `read_cached` must
    // take the same types in the same order as `write_cached` puts them.
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

template <class T>
bool take(const std::string& in, std::size_t& at, T& value) {
    // `at` must not be past the end, or the unsigned difference would wrap to a huge number. On
    // false, neither `at` nor `value` has changed.
    if (in.size() - at < sizeof value) return false;
    std::memcpy(&value, in.data() + at, sizeof value);
    at += sizeof value;
    return true;
}

/// The glyph set kept under `key` at `file`; null when there is none or it is damaged.
GlyphSetRef read_cached(const std::filesystem::path& file, std::uint64_t key, std::size_t count) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return nullptr;
    // Read in one piece: a start that reads the page's glyphs waits on it.
    std::string bytes(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
    in.seekg(0);
    // A failed read is handled like an empty file: the magic below does not match.
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) bytes.clear();
    auto set = std::make_shared<Font::GlyphSet>();
    std::size_t at = 0;
    std::uint64_t stored_key = 0;
    std::uint32_t stored_count = 0;
    // A file shorter than the magic compares unequal, so `ok` is false and `take` is not reached
    // with `at` beyond the end.
    bool ok = bytes.compare(0, sizeof cache_magic, cache_magic, sizeof cache_magic) == 0;
    at = sizeof cache_magic;
    ok = ok && take(bytes, at, stored_key) && take(bytes, at, stored_count) && stored_key == key &&
         stored_count == count;
    for (std::size_t i = 0; ok && i < count; ++i) {
        BakedGlyph g;
        // The sizes are bounded before they are multiplied, so a damaged file cannot ask for more
        // than 1024 * 1024 bytes a glyph, and the next check compares that with what is left.
        ok = take(bytes, at, g.w) && take(bytes, at, g.h) && take(bytes, at, g.xoff) && take(bytes, at, g.yoff) &&
             take(bytes, at, g.advance) && g.w >= 0 && g.h >= 0 && g.w <= 1024 && g.h <= 1024;
        const std::size_t size = ok ? static_cast<std::size_t>(g.w) * static_cast<std::size_t>(g.h) : 0;
        ok = ok && bytes.size() - at >= size;
        if (!ok) break;
        g.pixels.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
        at += size;
        set->glyphs.push_back(std::move(g));
    }
    // Bytes left over after the last glyph count as damage too. A file that does not open has
    // already returned null above, without a log line.
    if (ok && at == bytes.size()) return set;
    log_line("font: the glyph cache " + file.string() + " is damaged; the glyphs are baked again");
    return nullptr;
}

// Nothing is reported on failure: the caller has its glyphs already, and the next start bakes them
// again.
void write_cached(const std::filesystem::path& file, std::uint64_t key, const Font::GlyphSet& set) {
    std::string out(cache_magic, sizeof cache_magic);
    put(out, key);
    put(out, static_cast<std::uint32_t>(set.glyphs.size()));
    for (const BakedGlyph& g : set.glyphs) {
        put(out, g.w), put(out, g.h), put(out, g.xoff), put(out, g.yoff), put(out, g.advance);
        out.append(reinterpret_cast<const char*>(g.pixels.data()), g.pixels.size());
    }
    // Written aside and renamed, so that a start that is cut short, or another program writing
    // the same glyphs at once, leaves no half file.
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    const std::filesystem::path part = file.string() + "." + std::to_string(::getpid()) + ".part";
    {
        // The inner block closes the stream before the rename, so the buffered bytes have been
        // handed over by the time the file gets its final name.
        std::ofstream o(part, std::ios::binary | std::ios::trunc);
        if (!o || !o.write(out.data(), static_cast<std::streamsize>(out.size()))) return;
    }
    std::filesystem::rename(part, file, error);
    if (error) std::filesystem::remove(part, error);
}

/// The glyphs of `codepoints` from the font in `data` at `em`, baked at most once.
GlyphSetRef glyphs_of(const std::vector<unsigned char>& data, const stbtt_fontinfo& info, float em,
                      const std::vector<char32_t>& codepoints) {
    // The key covers the font's bytes, the scale, the reach and the code points, so a change in
    // one of them leads to another file. A change in how `bake_glyph` draws is not covered: it
    // needs a new `cache_magic`, or glyphs baked the old way are read back.
    std::uint64_t key = fnv1a(data.data(), data.size());
    key = fnv1a(&em, sizeof em, key);
    const int reach = Font::field_reach;
    key = fnv1a(&reach, sizeof reach, key);
    key = fnv1a(codepoints.data(), codepoints.size() * sizeof(char32_t), key);

    char name[40];
    std::snprintf(name, sizeof name, "glyphs-%016llx.bin", static_cast<unsigned long long>(key));
    const std::filesystem::path dir = cache_dir();
    auto bake_all = [&] {
        auto fresh = std::make_shared<Font::GlyphSet>();
        for (char32_t cp : codepoints) fresh->glyphs.push_back(bake_glyph(info, em, cp));
        return fresh;
    };
    if (!dir.empty()) {
        if (GlyphSetRef set = read_cached(dir / name, key, codepoints.size())) return set;
        auto fresh = bake_all();
        write_cached(dir / name, key, *fresh);
        return fresh;
    }
    // No cache folder (the page): still baked only once in the program.
    static std::mutex mutex;
    static std::map<std::uint64_t, GlyphSetRef> baked;
    // Held while baking, so a second caller with the same key waits for the finished set and does
    // not see the empty entry `try_emplace` has just made.
    std::lock_guard lock(mutex);
    auto [it, fresh] = baked.try_emplace(key);
    if (fresh) it->second = bake_all();
    return it->second;
}

}  // namespace

// Returns an empty string on success. The old text glyphs are dropped before the file is tried, so
// a failed load leaves none behind.
std::string Font::load(const std::string& path) {
    glyphs_.clear();
    text_set_.reset();
    stbtt_fontinfo info;
    // Opened once just for the message: a path that cannot be read and a file that is no font are
    // told apart.
    std::ifstream probe(path, std::ios::binary);
    if (!probe) return error_ = "font: cannot read " + path + " (install fonts-dejavu-core or set BUSLINE_FONT)";
    std::vector<unsigned char> data;
    if (!read_font(path, data, info)) return error_ = "font: " + path + " is not a TrueType font";
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    // Scaled so that ascent to descent spans `bake_size` pixels.
    const float em = stbtt_ScaleForPixelHeight(&info, bake_size);
    ascent_ = ascent * em;
    // `descent` is negative below the baseline, so subtracting it adds: 1900, -500 and a gap of 0
    // make 2400 units.
    line_height_ = (ascent - descent + gap) * em;
    text_set_ = glyphs_of(data, info, em, letters());
    compose();
    return {};
}

std::string Font::load_icons(const std::string& path, std::vector<char32_t> code_points) {
    icon_points_ = std::move(code_points);
    stbtt_fontinfo info;
    std::ifstream probe(path, std::ios::binary);
    if (!probe) return "font: cannot read the icons of " + path + " (install fonts-font-awesome or set BUSLINE_ICON_FONT)";
    std::vector<unsigned char> data;
    if (!read_font(path, data, info)) return "font: " + path + " is not a TrueType font";
    // Icons stand on the baseline about as tall as the capitals beside them.
    const float em = stbtt_ScaleForPixelHeight(&info, bake_size * 0.85f);
    // Glyph `i` of this set belongs to `icon_points_[i]`, and `glyph` finds icons by that pairing.
    icon_set_ = glyphs_of(data, info, em, icon_points_);
    if (!text_set_) return error_ = "font: no font to bake";
    compose();
    return {};
}

// Needs a text set. Everything is rebuilt from the sets, so positions from an earlier atlas no
// longer hold afterwards.
void Font::compose() {
    glyphs_.clear();
    icon_glyphs_.clear();
    Shelves shelves{512, 0, 0, 0, {}};
    auto add = [&](const GlyphSet& set, std::vector<Glyph>& into) {
        for (const BakedGlyph& b : set.glyphs) {
            const glm::ivec2 at = b.pixels.empty() ? glm::ivec2(0) : shelves.add(b.pixels.data(), b.w, b.h);
            into.push_back({{static_cast<float>(b.xoff), static_cast<float>(b.yoff)},
                            {static_cast<float>(b.xoff + b.w), static_cast<float>(b.yoff + b.h)},
                            glm::vec2(at),
                            glm::vec2(at + glm::ivec2(b.w, b.h)),
                            b.advance});
            if (b.pixels.empty()) into.back().offset_max = into.back().offset_min;
            // Kept apart from a blank, which has an advance: `glyph` shows a missing letter as '?'
            // but lets a space be a space.
            into.back().missing = b.pixels.empty() && b.advance == 0.0f;
        }
    };
    add(*text_set_, glyphs_);
    if (icon_set_) add(*icon_set_, icon_glyphs_);

    // Texture sizes stay powers of two for the oldest WebGL implementations' sake.
    int height = 1;
    while (static_cast<std::size_t>(height) * shelves.width < shelves.pixels.size()) height *= 2;
    // 300 filled rows give a height of 512, and the rows added are zero, which the field reads as
    // far outside any letter.
    shelves.pixels.resize(static_cast<std::size_t>(height) * shelves.width, 0);
    const glm::vec2 inv{1.0f / static_cast<float>(shelves.width), 1.0f / static_cast<float>(height)};
    for (auto* list : {&glyphs_, &icon_glyphs_})
        for (Glyph& g : *list) {
            // The corners were stored in pixels because the height is known only once every glyph
            // is placed; here they become fractions of the atlas.
            g.uv_min *= inv;
            g.uv_max *= inv;
        }
    atlas_.width = shelves.width;
    atlas_.height = height;
    atlas_.alpha = std::move(shelves.pixels);
    ++atlas_.revision;
    error_.clear();
}

const Font::Glyph* Font::glyph(char32_t cp) const {
    // The text glyphs must be there: `line_width` and `append_line` check `loaded()` before they
    // ask.
    const Glyph* unknown = &glyphs_[U'?' - ascii_first];
    if (cp >= ascii_first && cp < ascii_first + ascii_count) {
        const Glyph* g = &glyphs_[cp - ascii_first];
        return g->missing ? unknown : g;
    }
    if (cp >= latin1_first && cp < latin1_first + latin1_count) {
        // Latin-1 follows the 95 ASCII glyphs, so 'é' (233) is at 95 + 73 = 168.
        const Glyph* g = &glyphs_[ascii_count + (cp - latin1_first)];
        return g->missing ? unknown : g;
    }
    // Reached only for code points outside both text ranges, so an icon font cannot replace an
    // ordinary letter.
    for (std::size_t i = 0; i < icon_glyphs_.size(); ++i)
        if (icon_points_[i] == cp) return &icon_glyphs_[i];
    // An icon the icon font did not bring draws as nothing; any other unknown letter as '?'.
    // Icon fonts keep their glyphs in the Private Use Area.
    if (cp >= 0xE000 && cp <= 0xF8FF) return nullptr;
    return unknown;
}

float Font::line_width(std::string_view line, float size) const {
    if (!loaded()) return 0.0f;
    float width = 0.0f;
    for (std::size_t i = 0; i < line.size();)
        if (const Glyph* g = glyph(next_codepoint(line, i))) width += g->advance;
    // Advances are added without kerning, just as `append_line` moves its pen, so the width is how
    // far the pen travels.
    return width * size / bake_size;
}

glm::vec2 Font::measure(std::string_view text, float size) const {
    if (!loaded() || text.empty()) return {0.0f, 0.0f};
    float widest = 0.0f;
    int lines = 0;
    // `start` may equal the size, so a newline at the end opens one more, empty line: "a\n" counts
    // two.
    for (std::size_t start = 0; start <= text.size(); ++lines) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        widest = std::max(widest, line_width(text.substr(start, end - start), size));
        start = end + 1;
    }
    return {widest, lines * line_height(size)};
}

// Breaks at spaces and newlines only. Runs of spaces shrink to one and those at either end of a
// paragraph go; an empty paragraph, or an empty text, still gives one empty line.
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
            // A word that is too wide by itself is not cut: with `line` empty it is accepted whole
            // and stands on its own line.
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

// Takes a single line: a newline in it has no glyph and would be drawn as '?', so longer text must
// be split first, as `wrap` does.
void Font::append_line(std::string_view line, glm::vec2 top_left, float size, Color color,
                       std::vector<UiQuad>& quads) const {
    if (!loaded()) return;
    const float s = size / bake_size;
    // The pen runs along the baseline, so the ascent is added to the top edge the caller gives.
    glm::vec2 pen{top_left.x, top_left.y + ascent_ * s};
    for (std::size_t i = 0; i < line.size();) {
        const Glyph* g = glyph(next_codepoint(line, i));
        if (!g) continue;
        // Spaces and other blank glyphs only move the pen.
        if (g->offset_max.x > g->offset_min.x && g->offset_max.y > g->offset_min.y) {
            // Texture 1 is the font atlas. The quad includes the field's margin around the letter,
            // so it is larger than the visible ink.
            UiQuad q{pen + g->offset_min * s, pen + g->offset_max * s, color, 1, g->uv_min, g->uv_max};
            quads.push_back(q);
        }
        pen.x += g->advance * s;
    }
}

}  // namespace engine
