/*
 * Lays out widgets by writing anchors, sizes and offsets into the UiRect each one carries. Every
 * placement goes through rect_of, so placing a widget again changes the rect it has instead of
 * adding a second. The full-screen pieces build on one another: cover_screen sets up the backdrop
 * or sheet, and dialog and loading_cover then put their contents on it as children.
 */
#include "src/scenes/screen_layout.hpp"

#include "src/platform/icons.hpp"
#include "engine/ui/ui_painter.hpp"
#include "src/platform/picture_image.hpp"
#include "src/scenes/drawings.hpp"

namespace busline::scenes {

engine::UiRect& rect_of(engine::GameObject& widget) {
    auto* rect = widget.get_component<engine::UiRect>();
    return rect ? *rect : widget.add_component<engine::UiRect>();
}

engine::GameObject& pin(engine::GameObject& widget, glm::vec2 anchor, glm::vec2 size, glm::vec2 inset) {
    rect_of(widget).pin(anchor, size, inset);
    return widget;
}

engine::GameObject& fill(engine::GameObject& widget, float inset) {
    rect_of(widget).stretch(inset);
    return widget;
}

engine::GameObject& span(engine::GameObject& widget, glm::vec2 anchor_min, glm::vec2 anchor_max, glm::vec2 offset_min,
                         glm::vec2 offset_max) {
    auto& r = rect_of(widget);
    r.anchor_min = anchor_min;
    r.anchor_max = anchor_max;
    r.offset_min = offset_min;
    r.offset_max = offset_max;
    return widget;
}

engine::GameObject& cover_screen(engine::GameObject& panel, engine::Panel::Look look) {
    auto& r = rect_of(panel);
    r.stretch();
    r.bleed = true;
    auto* p = panel.get_component<engine::Panel>();
    // A Panel already on the object is reused, so its settings other than the three written below
    // stay as they were.
    if (!p) p = &panel.add_component<engine::Panel>();
    p->background = true;
    p->look = look;
    p->modal = true;
    return panel;
}

engine::GameObject& card(engine::GameObject& parent, std::string name, glm::vec2 size, glm::vec2 offset) {
    auto& object = parent.add_child(std::move(name));
    pin(object, at::centre, size, offset);
    object.add_component<engine::UiCard>();
    return object;
}

engine::GameObject& dialog(engine::GameObject& panel, glm::vec2 size) {
    cover_screen(panel, engine::Panel::Look::backdrop);
    // cover_screen has just made sure there is a Panel, so the pointer needs no check.
    panel.get_component<engine::Panel>()->appear_seconds = appear_seconds;
    return card(panel, panel.name() + "Card", size);
}

void loading_cover(engine::GameObject& cover, const std::string& text_name, const std::string& text) {
    cover_screen(cover, engine::Panel::Look::sheet);
    auto& label = cover.add_child(text_name).add_component<engine::Text>();
    label.text = text;
    // Y runs downwards: the label's middle is 60 px below the centre and the spinner's 40 px above
    // it, so the 96 px spinner ends 8 px below the centre and the 60 px label starts at 30.
    pin(style(label, engine::text_body).game_object(), at::centre, {600, 60}, {0, 60});
    auto& spinner = cover.add_child(text_name + "Spinner");
    auto& picture = spinner.add_component<PictureImage>();
    picture.sprite = "spinner";
    picture.look = engine::Image::Look::none;
    spinner.add_component<PictureIcon>().size = 56.0f;
    pin(spinner, at::centre, {96, 96}, {0, -40});
}

engine::Text& style(engine::Text& text, float size, engine::Text::Align align, bool middle) {
    text.font_size = size;
    text.align = align;
    text.middle = middle;
    return text;
}

std::string with_icon(char32_t icon, const std::string& caption) {
    return icons::icon_text(icon) + "  " + caption;
}

}  // namespace busline::scenes
