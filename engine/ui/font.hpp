#pragma once
/// Text for the user interface: one TrueType font baked once into a distance-field atlas, so its
/// letters stay crisp at every drawn size and pixel density, with the icons the game names (by
/// code point) from a second font beside them. Covers ASCII and the Latin-1 letters that the font
/// file has; other characters show as '?'. Without a font file every text measures and draws as nothing; an icon (a code point of
/// the Private Use Area, where icon fonts keep theirs) without its glyph draws as nothing.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/draw_list.hpp"

namespace engine {

class Font {
public:
    /// The pixel height the atlas is baked at; drawing at other sizes scales its glyphs.
    static constexpr float bake_size = 40.0f;
    /// How far, in baked pixels, the distance field reaches beyond each glyph's outline.
    static constexpr int field_reach = 6;
    /// DejaVu Sans as Debian installs it (fonts-dejavu-core).
    static constexpr const char* system_path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    /// $BUSLINE_FONT when set, else `installed_copy` when that file exists (the copy an installed
    /// program brings along), else system_path.
    static std::string default_path(const std::string& installed_copy = {});
    /// Font Awesome as Debian installs it (fonts-font-awesome).
    static constexpr const char* icon_system_path = "/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf";
    /// $BUSLINE_ICON_FONT when set, else `installed_copy` when that file exists, else
    /// icon_system_path.
    static std::string default_icon_path(const std::string& installed_copy = {});

    /// Reads the font at `path` and bakes its atlas. Returns what went wrong, naming the file,
    /// or an empty string when the font is ready; the same text stays readable as error().
    std::string load(const std::string& path);
    /// Reads the icon font at `path` and bakes the icons at `code_points` beside the letters;
    /// what went wrong, or an empty string. The letters stay as they were either way.
    std::string load_icons(const std::string& path, std::vector<char32_t> code_points);
    bool loaded() const { return !glyphs_.empty(); }
    bool icons_loaded() const { return !icon_glyphs_.empty(); }
    const std::string& error() const { return error_; }
    /// The baked distance field (128 on a glyph's outline, more inside); its revision grows
    /// with each successful load.
    const FontAtlas& atlas() const { return atlas_; }

    /// The distance between baselines of text drawn at `size` pixels.
    float line_height(float size) const { return line_height_ * size / bake_size; }
    /// Width of the widest line and height of all lines of `text` at `size` pixels.
    glm::vec2 measure(std::string_view text, float size) const;
    /// The lines of `text` broken between words to fit `max_width`; '\n' always breaks. A word
    /// wider than `max_width` keeps a line of its own.
    std::vector<std::string> wrap(std::string_view text, float size, float max_width) const;
    /// Appends the glyph quads of one line whose top-left corner is `top_left`.
    void append_line(std::string_view line, glm::vec2 top_left, float size, Color color,
                     std::vector<UiQuad>& quads) const;

    /// The glyphs of one font at one size as baked: each font file is baked once per program, and
    /// on the desktop kept in the user's cache folder ($XDG_CACHE_HOME/busline) for the next start.
    struct GlyphSet;

private:
    struct Glyph {
        glm::vec2 offset_min, offset_max;  // from the pen on the baseline, at bake_size
        glm::vec2 uv_min, uv_max;
        float advance = 0;
        /// Not in the font file: drawn as '?'.
        bool missing = false;
    };
    const Glyph* glyph(char32_t codepoint) const;
    float line_width(std::string_view line, float size) const;
    /// Packs the baked letters and icons into the atlas.
    void compose();

    std::shared_ptr<const GlyphSet> text_set_, icon_set_;
    std::vector<Glyph> glyphs_, icon_glyphs_;
    /// The icons asked for, in the order of icon_glyphs_.
    std::vector<char32_t> icon_points_;
    FontAtlas atlas_;
    float ascent_ = 0, line_height_ = 0;
    std::string error_;
};

}  // namespace engine
