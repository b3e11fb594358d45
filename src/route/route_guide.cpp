#include "src/route/route_guide.hpp"

#include <cmath>
#include <limits>

#include "engine/core/engine.hpp"
#include "src/platform/icons.hpp"
#include "src/frontend/level_selection_demo.hpp"
#include "src/gameplay/game_manager_u.hpp"
#include "src/route/ride_count.hpp"
#include "src/world/road_geometry.hpp"

namespace busline {

namespace {

constexpr float min_turn_degrees = 20.0f;
/// Closer than this to the stop, the bus is there: the stops hold it a few metres short.
constexpr float arrived = 10.0f;
/// Two corners closer than this along the route are one turn.
constexpr float turn_spacing = 30.0f;

/// Closer than this to a turn, it is time to turn.
constexpr float turn_now = 8.0f;

/// Distances as a driver reads them: in fives up close, in tens further off, so that the number
/// does not flicker as the bus rolls on.
std::string metres(float m) {
    const int whole = static_cast<int>(std::lround(m));
    const int step = whole < 100 ? 5 : 10;
    return std::to_string(std::max((whole + step / 2) / step * step, step)) + " m";
}

/// Which way `to` lies from a driver at `bus`, in words.
std::string side_of(const engine::Transform& bus, glm::vec2 to) {
    const glm::vec3 f3 = bus.forward();
    const glm::vec2 forward = glm::normalize(glm::vec2(f3.x, f3.z) + glm::vec2(0.0f, 1e-6f));
    const glm::vec3 p = bus.position();
    const glm::vec2 way = to - glm::vec2(p.x, p.z);
    const float angle = glm::degrees(std::atan2(glm::dot(way, world::right_of(forward)), glm::dot(way, forward)));
    if (std::abs(angle) < 30.0f) return "ahead";
    if (std::abs(angle) > 150.0f) return "behind you";
    return angle < 0.0f ? "on your left" : "on your right";
}

}  // namespace

std::vector<RouteTurn> route_turns(const std::vector<glm::vec2>& route) {
    std::vector<RouteTurn> turns;
    auto way = [&](float a, float b) {
        return glm::normalize(world::spot_along(route, b).point - world::spot_along(route, a).point);
    };
    float along = 0.0f, last_turn = -std::numeric_limits<float>::infinity();
    for (std::size_t i = 1; i + 1 < route.size(); ++i) {
        along += glm::distance(route[i - 1], route[i]);
        if (along - last_turn < turn_spacing) continue;
        const glm::vec2 in = way(along - 15.0f, along), out = way(along, along + 15.0f);
        if (glm::dot(in, out) > std::cos(glm::radians(min_turn_degrees))) continue;
        last_turn = along;
        turns.push_back({along, glm::dot(out, world::right_of(in)) < 0.0f});
    }
    return turns;
}

RouteSpot spot_on_route(const std::vector<glm::vec2>& route, glm::vec2 point, float expected) {
    RouteSpot best;
    float best_score = std::numeric_limits<float>::infinity();
    float from = 0.0f;
    for (std::size_t i = 1; i < route.size(); ++i) {
        const float length = glm::distance(route[i - 1], route[i]);
        const glm::vec2 nearest = world::closest_on_segment(point, route[i - 1], route[i]);
        const float along = from + glm::distance(route[i - 1], nearest);
        const float off = glm::distance(point, nearest);
        // A stretch far along the route from where the bus was counts as further off than it is.
        const float score = expected < 0.0f ? off : off + 0.25f * std::max(std::abs(along - expected) - 60.0f, 0.0f);
        if (score < best_score) {
            best_score = score;
            best = {along, nearest, off};
        }
        from += length;
    }
    return best;
}

engine::GameObject* current_route() {
    auto& gm = GameManagerU::instance;
    if (!gm || !gm->levelsdata || !LevelSelectionDemo::instance) return nullptr;
    const int level = current_level();
    if (level < 1 || static_cast<std::size_t>(level) > gm->levelsdata->child_count()) return nullptr;
    return gm->levelsdata->child(static_cast<std::size_t>(level) - 1).find_child("Route");
}

const RouteGuide* RouteGuide::current() {
    auto* route = current_route();
    return route ? route->get_component<RouteGuide>() : nullptr;
}

const RouteGuide::Leg* RouteGuide::current_leg() const {
    for (const Leg& leg : legs)
        if (leg.marker && leg.marker->active_self()) return &leg;
    return nullptr;
}

float RouteGuide::to_go() const {
    const Leg* leg = current_leg();
    return leg ? std::max(leg->to - spot_.along, 0.0f) : 0.0f;
}

RouteGuide::NextTurn RouteGuide::next_turn() const {
    const Leg* leg = current_leg();
    if (!leg) return {};
    for (std::size_t i = 0; i < leg->turns.size(); ++i) {
        const float ahead = leg->turns[i].at - spot_.along;
        if (ahead > -2.0f) return {i < leg->signs.size() ? leg->signs[i].get() : nullptr, ahead, i, &leg->turns[i]};
    }
    return {};
}

void RouteGuide::late_update() {
    if (!bus_ || !bus_->active_in_scene()) {
        bus_ = engine().find_with_tag("Player");
        placed_ = false;
    }
    if (!bus_ || route.size() < 2) return;
    const engine::Transform& bus = bus_->transform();
    const glm::vec3 p = bus.position();
    spot_ = spot_on_route(route, {p.x, p.z}, placed_ ? spot_.along : -1.0f);
    placed_ = true;
    show_readout(bus);
    show_rides();
    point_back(bus);
}

void RouteGuide::show_readout(const engine::Transform& bus) {
    if (!readout) return;
    const Leg* leg = current_leg();
    if (!leg) {
        readout->text.clear();
        return;
    }
    if (spot_.off > off_route) {
        readout->text = icons::icon_text(icons::warning) + " Route " + metres(spot_.off) + " " +
                        side_of(bus, spot_.nearest);
        return;
    }
    const float left = to_go();
    if (left < arrived) {
        readout->text = icons::icon_text(icons::flag) + " At the " + leg->stop;
        return;
    }
    // A turn near enough to prepare for is the news; past it, the metres to the stop.
    const NextTurn turn = next_turn();
    if (turn.turn && turn.ahead <= turn_near) {
        const bool to_left = turn.turn->left;
        readout->text = icons::icon_text(to_left ? icons::turn_left : icons::turn_right) +
                        (to_left ? " Turn left" : " Turn right") +
                        (turn.ahead < turn_now ? std::string(" now") : " in " + metres(turn.ahead));
        return;
    }
    readout->text = icons::icon_text(icons::flag) + " " + metres(left) + " to the " + leg->stop;
}

void RouteGuide::show_rides() {
    if (!rides) return;
    const RideCount* count = rides->game_object().get_component<RideCount>();
    // At the stop, who boards or leaves; on the way, who rides along.
    std::string text;
    if (count && current_leg() && to_go() < arrived)
        text = count->count_text();
    else if (count && count->aboard() > 0)
        text = icons::icon_text(icons::bus) + " " + std::to_string(count->aboard()) + " aboard";
    rides->text = text;
    if (auto* pill = rides->game_object().get_component<engine::Image>()) pill->set_enabled(!text.empty());
}

void RouteGuide::point_back(const engine::Transform& bus) {
    if (!pointer) return;
    const bool lost = current_leg() && spot_.off > off_route;
    if (pointer->active_self() != lost) pointer->set_active(lost);
    if (!lost) return;
    const glm::vec3 p = bus.position();
    // Over the bus's roof, where the chase view looks past it, pointing at the route.
    pointer->transform().set_position(p + glm::vec3(0.0f, 5.0f, 0.0f));
    const float yaw = world::yaw_of(spot_.nearest - glm::vec2(p.x, p.z));
    pointer->transform().set_rotation(glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)));
}

}  // namespace busline
