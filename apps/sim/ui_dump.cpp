#include "apps/sim/ui_dump.hpp"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>

#include <nlohmann/json.hpp>

namespace busline::sim {

namespace {

using Json = nlohmann::ordered_json;

/// Pixels to a hundredth: finer than anything drawn, and short to read.
double pixels(float v) { return std::round(static_cast<double>(v) * 100.0) / 100.0; }

Json rect_json(const engine::PixelRect& r) {
    return {{"x", pixels(r.x)}, {"y", pixels(r.y)}, {"width", pixels(r.width)}, {"height", pixels(r.height)}};
}

Json widget_json(const engine::ShownWidget& w) {
    Json j = {{"path", w.path}, {"kind", w.kind}, {"rect", rect_json(w.rect)}};
    if (!w.text.empty())
        j["text"] = {{"text", w.text},
                     {"font_size", pixels(w.font_size)},
                     {"box", rect_json(w.text_box)},
                     {"width", pixels(w.text_extent.x)},
                     {"height", pixels(w.text_extent.y)}};
    j["interactable"] = w.interactable;
    j["modal"] = w.modal;
    j["bleed"] = w.bleed;
    j["parent"] = w.parent;
    return j;
}

}  // namespace

std::string ui_dump_text(const engine::ScreenContents& screen) {
    const auto& a = screen.safe_area;
    const Json head = {{"width", screen.width},
                       {"height", screen.height},
                       {"scale", screen.scale},
                       {"safe_area",
                        {{"left", pixels(a.left)},
                         {"top", pixels(a.top)},
                         {"right", pixels(a.right)},
                         {"bottom", pixels(a.bottom)}}}};
    // One widget a line, so that a dump reads and compares line by line.
    std::string text = "{\n \"screen\": " + head.dump() + ",\n \"widgets\": [";
    for (std::size_t i = 0; i < screen.widgets.size(); ++i)
        text += (i == 0 ? "\n  " : ",\n  ") + widget_json(screen.widgets[i]).dump();
    return text + "\n ]\n}\n";
}

std::string write_ui_dump(const std::string& path, const engine::ScreenContents& screen) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out << ui_dump_text(screen);
    if (out.flush()) return {};
    return "cannot write the dump to " + path + ": " + std::strerror(errno);
}

}  // namespace busline::sim
