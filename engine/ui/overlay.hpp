#pragma once
/// The immediate-mode overlay: boxes of text that components draw in their on_gui hook. The
/// list is made anew every frame; the renderer draws it, tests read it.

#include <string>
#include <vector>

namespace engine {

/// A rectangle in screen pixels from the top-left corner.
struct PixelRect {
    float x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

class Overlay {
public:
    struct Box {
        PixelRect rect;
        std::string text;
    };

    /// Draws a box with `text` in this frame's overlay.
    void box(const PixelRect& rect, std::string text) { boxes_.push_back({rect, std::move(text)}); }
    /// The boxes drawn in the last overlay pass.
    const std::vector<Box>& boxes() const { return boxes_; }
    /// Called by the frame loop before the overlay pass.
    void begin_pass() { boxes_.clear(); }

private:
    std::vector<Box> boxes_;
};

}  // namespace engine
