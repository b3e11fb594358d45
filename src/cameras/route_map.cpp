#include "src/cameras/route_map.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/euler_angles.hpp"
#include "engine/ui/widgets.hpp"
#include "src/route/route_guide.hpp"
#include "src/scenes/route_plan.hpp"

namespace busline {

namespace {

/// The room left round the route, as a share of its size.
constexpr float framing = 1.25f;

const RoutePlan* level_route() {
    auto* route = current_route();
    return route ? route->get_component<RoutePlan>() : nullptr;
}

}  // namespace

void RouteMap::open() {
    const RoutePlan* plan = level_route();
    // Refused with the pause (the engine reminder is up), the map stays shut too.
    if (!lens || !plan || plan->points.empty() || !game_object().active_in_scene()) return;
    glm::vec2 low(std::numeric_limits<float>::max()), high(std::numeric_limits<float>::lowest());
    for (const glm::vec3& p : plan->points) {
        low = glm::min(low, glm::vec2(p.x, p.z));
        high = glm::max(high, glm::vec2(p.x, p.z));
    }
    const glm::vec2 middle = (low + high) * 0.5f;
    glm::vec2 half = glm::max((high - low) * 0.5f, glm::vec2(60.0f)) * framing;
    // Looking straight down, the route's long side across the wide screen (north up, or east up
    // for a route that runs north and south), from high enough that all of it fits.
    const bool turned = half.y > half.x;
    if (turned) half = {half.y, half.x};
    const float reach = std::tan(glm::radians(lens->field_of_view * 0.5f));
    const float height = std::max(half.y, half.x / std::max(lens->aspect, 0.1f)) / reach;
    auto& place = lens->transform();
    place.set_position({middle.x, height, middle.y});
    place.set_rotation(engine::euler_rotation({90.0f, turned ? 90.0f : 0.0f, 0.0f}));
    lens->far_plane = height + 200.0f;
    lens->set_enabled(true);
    // The map replaces the dimmed road behind the buttons.
    if (auto* panel = game_object().get_component<engine::Panel>()) panel->background = false;
}

void RouteMap::close() {
    if (!lens || !lens->enabled()) return;
    lens->set_enabled(false);
    if (auto* panel = game_object().get_component<engine::Panel>()) panel->background = true;
}

}  // namespace busline
