#pragma once
/// How the scene builders place their widgets: every screen is laid out by hand with these, in
/// reference pixels of a 720-pixel short side (engine/ui/layout.hpp), so a builder reads like a
/// sketch of its screen: "pedals: bottom-right, 24 px in".

#include <string>

#include <glm/glm.hpp>

#include "engine/core/game_object.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/widgets.hpp"

namespace busline::scenes {

namespace at {
inline constexpr glm::vec2 top_left{0, 0}, top{0.5f, 0}, top_right{1, 0};
inline constexpr glm::vec2 left{0, 0.5f}, centre{0.5f, 0.5f}, right{1, 0.5f};
inline constexpr glm::vec2 bottom_left{0, 1}, bottom{0.5f, 1}, bottom_right{1, 1};
}  // namespace at

/// The side of a square touch target: a thumb's 44 points on a 390-point-high phone, and more.
inline constexpr float thumb = 88.0f;
/// The gap kept from the safe area's edges and between controls.
inline constexpr float margin = 24.0f;

/// The widget's rect, made when it has none.
engine::UiRect& rect_of(engine::GameObject& widget);
/// `size` at the parent's `anchor`, `inset` inwards (engine::UiRect::pin).
engine::GameObject& pin(engine::GameObject& widget, glm::vec2 anchor, glm::vec2 size, glm::vec2 inset = {0, 0});
/// Fills the parent, less `inset` on each side.
engine::GameObject& fill(engine::GameObject& widget, float inset = 0.0f);
/// Places `widget` by anchors (fractions of its parent, top-left origin) and offsets.
engine::GameObject& span(engine::GameObject& widget, glm::vec2 anchor_min, glm::vec2 anchor_max, glm::vec2 offset_min,
                         glm::vec2 offset_max);

/// Makes `panel` a full-screen cover past the safe area: a sheet of the theme's background, or
/// a see-through dimming backdrop; either takes every touch on it.
engine::GameObject& cover_screen(engine::GameObject& panel, engine::Panel::Look look);

/// A card under `parent` (drawn as a panel is, but no panel of the game's), centred, `size` big.
engine::GameObject& card(engine::GameObject& parent, std::string name, glm::vec2 size, glm::vec2 offset = {0, 0});

/// How long a dialog or a toast takes to come in (engine::Panel::appear_seconds).
inline constexpr float appear_seconds = 0.2f;

/// Makes `panel` a dialog: a dimming backdrop over the whole screen (taking every touch) with a
/// card `size` big in its middle, which it returns for the dialog's contents; the backdrop fades
/// in and the card rises into place as it is shown.
engine::GameObject& dialog(engine::GameObject& panel, glm::vec2 size);

/// Makes `cover` a full-screen loading cover: the background sheet with a label `text_name`
/// saying `text` under a spinner, in the middle.
void loading_cover(engine::GameObject& cover, const std::string& text_name, const std::string& text);

/// Sets a label's size, alignment and middle placement.
engine::Text& style(engine::Text& text, float size, engine::Text::Align align = engine::Text::Align::centre,
                    bool middle = true);

/// "icon caption": an icon before a caption, as a button or label shows it.
std::string with_icon(char32_t icon, const std::string& caption);

}  // namespace busline::scenes
