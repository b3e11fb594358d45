#pragma once
/// The tweening adapter: writes a text out over a duration, on real time.
///
/// At progress p (linear: real seconds since the start / duration, 0..1) the text shows the first
/// round(p × L) visible characters of the target, L being the target's visible length, followed by
/// what is left of the old content after as many of its own visible characters. So the new text
/// overwrites the old one from the left, and nothing not yet revealed is ever scrambled or hinted.
/// When the duration is up the text is exactly the target.
///
/// Rich-text markup (`<b>`, `</color>`, `<color=#ff0000>`, any `<name>`, `<name=value>`,
/// `</name>`) is never counted as a visible character and never cut: a revealed part keeps the
/// tags up to its last character and closes the ones the target closes later, and the old part
/// is reopened with the tags still open where it is cut. A UTF-8 character counts as one.
///
/// Real time means the engine clock's unscaled time: the tween runs on while the game clock is
/// slowed or frozen. It also runs on, unseen, while its object is hidden, and catches up when shown.

#include <string>
#include <string_view>

#include "engine/core/component.hpp"
#include "engine/ui/widgets.hpp"

namespace busline {

/// The text shown at `progress` (clamped to 0..1) of a reveal from `from` to `to`.
std::string reveal_text(std::string_view from, std::string_view to, double progress);

/// Reveals a target text on a text widget; driven by the frame loop, one tween at a time.
class TextTween : public engine::Component {
public:
    /// Starts revealing `to` on `text` over `seconds` of real time, from what `text` shows now.
    /// Replaces a tween this component was running. 0 seconds or less: the target at once.
    void play(engine::Text& text, std::string to, double seconds);
    /// True until the duration is up (or the text widget is gone).
    bool playing() const { return playing_; }

    void update() override;

private:
    void apply();

    engine::Ref<engine::Text> text_;
    std::string from_;
    std::string to_;
    double duration_ = 0.0;
    double started_at_ = 0.0;
    bool playing_ = false;
};

/// Reveals `to` on `text` over `seconds` of real time, through the TextTween of the text's object
/// (added there the first time).
TextTween& tween_text(engine::Text& text, std::string to, double seconds);

}  // namespace busline
