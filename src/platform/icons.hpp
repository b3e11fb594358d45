#pragma once
/// The game's icons: glyphs of Font Awesome 4.7 (Debian's fonts-font-awesome, SIL OFL),
/// drawn as text in any label: "icon_text(icons::lock)". Only the icons listed in `all` are
/// baked (the front ends hand `all` to the font), and the web build cuts the icon font to exactly
/// the code points written here (apps/CMakeLists.txt reads them from this file), so a new icon is
/// one line below.

#include <iterator>
#include <string>
#include <vector>

namespace busline::icons {

inline constexpr char32_t lock = 0xF023;
inline constexpr char32_t pause = 0xF04C;
inline constexpr char32_t play = 0xF04B;
inline constexpr char32_t camera = 0xF030;
inline constexpr char32_t horn = 0xF0A1;
inline constexpr char32_t map = 0xF279;
inline constexpr char32_t settings = 0xF013;
inline constexpr char32_t gamepad = 0xF11B;
inline constexpr char32_t left = 0xF053;
inline constexpr char32_t right = 0xF054;
inline constexpr char32_t star = 0xF005;
inline constexpr char32_t star_outline = 0xF006;
inline constexpr char32_t home = 0xF015;
inline constexpr char32_t restart = 0xF01E;
inline constexpr char32_t power = 0xF011;
inline constexpr char32_t coin = 0xF1C0;
inline constexpr char32_t fuel = 0xF043;
inline constexpr char32_t check = 0xF00C;
inline constexpr char32_t close = 0xF00D;
inline constexpr char32_t trophy = 0xF091;
inline constexpr char32_t warning = 0xF071;
inline constexpr char32_t video = 0xF03D;
inline constexpr char32_t bus = 0xF207;
inline constexpr char32_t accelerate = 0xF102;
inline constexpr char32_t brake = 0xF04D;
inline constexpr char32_t sound_on = 0xF028;
inline constexpr char32_t sound_off = 0xF026;
inline constexpr char32_t thumbs_up = 0xF164;
inline constexpr char32_t phone = 0xF10B;
inline constexpr char32_t spinner = 0xF1CE;
inline constexpr char32_t shield = 0xF132;
inline constexpr char32_t plus = 0xF067;
inline constexpr char32_t flag = 0xF11E;
inline constexpr char32_t quit = 0xF08B;
inline constexpr char32_t more = 0xF00A;
inline constexpr char32_t cart = 0xF07A;
/// Arrows that bend to the left and to the right, for the turns ahead.
inline constexpr char32_t turn_left = 0xF112;
inline constexpr char32_t turn_right = 0xF064;

/// Every icon above, for baking.
inline constexpr char32_t all[] = {lock,  pause,  play,   camera,     horn,      map,     settings,     gamepad,
                                   left,  right,  star,   star_outline, home,    restart, power,        coin,
                                   fuel,  check,  close,  trophy,     warning,   video,   bus,          accelerate,
                                   brake, sound_on, sound_off, thumbs_up, phone, spinner, shield,       plus,
                                   flag,  quit,   more,   cart,       turn_left, turn_right};

/// Every icon above, as the font bakes them.
inline std::vector<char32_t> code_points() { return {std::begin(all), std::end(all)}; }

/// The UTF-8 text of one icon (all lie in the Basic Multilingual Plane), to put in a label.
inline std::string icon_text(char32_t icon) {
    return {static_cast<char>(0xE0 | (icon >> 12)), static_cast<char>(0x80 | ((icon >> 6) & 0x3F)),
            static_cast<char>(0x80 | (icon & 0x3F))};
}

}  // namespace busline::icons
