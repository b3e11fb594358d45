/*
 * Reads the screen options from text and reports what is wrong as a message, an empty one meaning
 * success. Each reader parses into locals and writes to the Screen only once the whole text is
 * accepted, so a refused option leaves the earlier values alone. The check of insets against size
 * stands apart because it needs both values, whichever option came first.
 */
#include "apps/screen_args.hpp"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace busline::app {

namespace {

/// A whole number from `low` to `high`, all of `text`.
bool read_whole(const std::string& text, int low, int high, int& out) {
    // strtol would skip leading spaces and take a sign; asking for a digit first refuses " 5",
    // "+5" and "-5".
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old error would look
    // like a new one.
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    // The end test refuses "12px", and the range is compared as long, before the cast to int could
    // cut anything off.
    if (errno != 0 || *end != '\0' || value < low || value > high) return false;
    out = static_cast<int>(value);
    return true;
}

/// A number of pixels of 0 or more, all of `text`.
bool read_inset(const std::string& text, float& out) {
    // This also keeps out the words "inf" and "nan", which strtod would accept.
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '.')) return false;
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(value) || value > 8192.0) return false;
    out = static_cast<float>(value);
    return true;
}

std::string show(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

}  // namespace

std::string read_screen_size(const std::string& text, Screen& screen) {
    // Splits at the first x: "1280x720x2" leaves "720x2" for the height, which read_whole refuses.
    const auto x = text.find('x');
    int w = 0, h = 0;
    if (x == std::string::npos || !read_whole(text.substr(0, x), 64, 8192, w) ||
        !read_whole(text.substr(x + 1), 64, 8192, h))
        return "--size takes WIDTHxHEIGHT in pixels, each from 64 to 8192, such as 1280x720, not '" + text + "'";
    screen.width = w;
    screen.height = h;
    return {};
}

std::string read_safe_area(const std::string& text, Screen& screen) {
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, ',');) parts.push_back(part);
    // getline gives no empty part after a last comma, so "1,2,3,4," would otherwise pass as four
    // insets; this makes it five.
    if (!text.empty() && text.back() == ',') parts.push_back("");
    engine::SafeArea area;
    float* insets[] = {&area.left, &area.top, &area.right, &area.bottom};
    bool read = parts.size() == 4;
    // The count is tested first, so parts[i] exists whenever it is read.
    for (std::size_t i = 0; read && i < 4; ++i) read = read_inset(parts[i], *insets[i]);
    if (!read)
        return "--safe-area takes four insets in pixels, LEFT,TOP,RIGHT,BOTTOM, each 0 or more, such as 132,0,132,63, "
               "not '" + text + "'";
    screen.safe_area = area;
    return {};
}

std::string check_screen(const Screen& screen) {
    const auto& a = screen.safe_area;
    // Strictly less: insets of 640 and 640 on a width of 1280 leave nothing and are refused.
    if (a.left + a.right < screen.width && a.top + a.bottom < screen.height) return {};
    return "--safe-area " + show(a.left) + "," + show(a.top) + "," + show(a.right) + "," + show(a.bottom) +
           " leaves no room on a " + std::to_string(screen.width) + "x" + std::to_string(screen.height) + " screen";
}

}  // namespace busline::app
