#include "src/cameras/route_map.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/euler_angles.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/widgets.hpp"
#include "src/route/route_guide.hpp"
#include "src/scenes/route_plan.hpp"

namespace busline {

namespace {

/// The room left round the route, as a share of its size.
constexpr float framing = 1.15f;
/// The card's gap from the screen's right edge, and the map's from every edge and the card, in
/// reference pixels; at the top the map keeps clear of the day clock's boxes too.
constexpr float edge = 24.0f;
constexpr float clock_bottom = 70.0f + 16.0f;

const RoutePlan* level_route() {
    auto* route = current_route();
    return route ? route->get_component<RoutePlan>() : nullptr;
}

}  // namespace

MapFraming frame_route(const std::vector<glm::vec3>& points, float field_of_view, float aspect, glm::vec2 free_min,
                       glm::vec2 free_max) {
    glm::vec2 low(std::numeric_limits<float>::max()), high(std::numeric_limits<float>::lowest());
    for (const glm::vec3& p : points) {
        low = glm::min(low, glm::vec2(p.x, p.z));
        high = glm::max(high, glm::vec2(p.x, p.z));
    }
    const glm::vec2 middle = (low + high) * 0.5f;
    const glm::vec2 half = glm::max((high - low) * 0.5f, glm::vec2(60.0f)) * framing;
    const float reach = std::tan(glm::radians(field_of_view * 0.5f));
    const glm::vec2 room = (free_max - free_min) * 0.5f;
    // The height from which the route's half sizes across and up the view just fit the room.
    auto height_for = [&](glm::vec2 across_up) {
        return std::max(across_up.x / (reach * aspect * room.x), across_up.y / (reach * room.y));
    };
    const float north_up = height_for(half), east_up = height_for({half.y, half.x});
    MapFraming made;
    made.heading = east_up < north_up ? 90.0f : 0.0f;
    const float height = std::min(north_up, east_up);
    // The route's middle under the middle of the room, not of the view.
    const glm::quat turn = engine::euler_rotation({90.0f, made.heading, 0.0f});
    const glm::vec3 right = turn * glm::vec3(1, 0, 0), up = turn * glm::vec3(0, 1, 0);
    const glm::vec2 shift = (free_min + free_max) * 0.5f * glm::vec2(reach * aspect, reach) * height;
    made.position = glm::vec3(middle.x, height, middle.y) - right * shift.x - up * shift.y;
    made.position.y = height;
    return made;
}

void RouteMap::open() {
    const RoutePlan* plan = level_route();
    // Refused with the pause (the engine reminder is up), the map stays shut too.
    if (!lens || !plan || plan->points.empty() || !game_object().active_in_scene()) return;
    // The card at the right edge; the map in what is left, in the view's -1..1 terms.
    const float wide = engine::reference_short_side * std::max(lens->aspect, 0.1f);
    float card_width = 0.0f;
    if (auto* rect = card ? card->get_component<engine::UiRect>() : nullptr) {
        card_at_ = {rect->anchor_min, rect->anchor_max, rect->offset_min, rect->offset_max};
        const glm::vec2 size = rect->offset_max - rect->offset_min;
        card_width = size.x;
        rect->pin({1.0f, 0.5f}, size, {edge, 0.0f});
    }
    const float free_right = std::max(wide - card_width - 2.0f * edge, wide * 0.25f);
    const float tall = engine::reference_short_side;
    const glm::vec2 free_min{2.0f * edge / wide - 1.0f, -1.0f + 2.0f * edge / tall};
    const glm::vec2 free_max{2.0f * free_right / wide - 1.0f, 1.0f - 2.0f * clock_bottom / tall};
    const MapFraming at = frame_route(plan->points, lens->field_of_view, lens->aspect, free_min, free_max);
    auto& place = lens->transform();
    place.set_position(at.position);
    place.set_rotation(engine::euler_rotation({90.0f, at.heading, 0.0f}));
    lens->far_plane = at.position.y + 200.0f;
    lens->set_enabled(true);
    // The map replaces the dimmed road behind the buttons.
    if (auto* panel = game_object().get_component<engine::Panel>()) panel->background = false;
    messages_were_shown_ = messages && messages->active_self();
    if (messages_were_shown_) messages->set_active(false);
}

void RouteMap::close() {
    if (!lens || !lens->enabled()) return;
    lens->set_enabled(false);
    if (auto* panel = game_object().get_component<engine::Panel>()) panel->background = true;
    if (auto* rect = card ? card->get_component<engine::UiRect>() : nullptr) {
        rect->anchor_min = card_at_.anchor_min;
        rect->anchor_max = card_at_.anchor_max;
        rect->offset_min = card_at_.offset_min;
        rect->offset_max = card_at_.offset_max;
    }
    if (messages_were_shown_ && messages) messages->set_active(true);
    messages_were_shown_ = false;
}

}  // namespace busline
