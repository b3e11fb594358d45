#include "src/route/ride_count.hpp"

#include <cstdio>

#include "engine/core/engine.hpp"
#include "src/platform/icons.hpp"
#include "src/frontend/level_selection_demo.hpp"
#include "src/gameplay/game_manager_u.hpp"
#include "src/gameplay/saved_keys.hpp"
#include "src/route/end_stand.hpp"
#include "src/route/passengers.hpp"
#include "src/route/pickup_points.hpp"

namespace busline {

namespace {

/// The level's own child of a group with one child a level, or null.
engine::GameObject* level_child(const engine::Ref<engine::GameObject>& groups, int level) {
    if (!groups || level < 1 || static_cast<std::size_t>(level) > groups->child_count()) return nullptr;
    return &groups->child(static_cast<std::size_t>(level) - 1);
}

}  // namespace

bool RideCount::bus_at(const engine::GameObject& stop) {
    if (!bus_ || !bus_->active_in_scene()) bus_ = engine().find_with_tag("Player");
    return bus_ && glm::distance(bus_->transform().position(), stop.transform().position()) < near_stop;
}

void RideCount::update() {
    auto& store = engine().store();
    const int cash = store.get(keys::TotalCash);
    if (cash_seen_ && cash < last_cash_) fines_ += last_cash_ - cash;
    last_cash_ = cash;
    cash_seen_ = true;
    if (GameManagerU::instance && GameManagerU::instance->GamePlayPanel &&
        GameManagerU::instance->GamePlayPanel->active_in_scene())
        driven_ += static_cast<float>(engine().clock().delta_time());
    count();
}

std::string RideCount::count_text() const {
    std::string text = icons::icon_text(icons::bus) + " " + std::to_string(aboard_) + " aboard";
    if (waiting_ > 0) text += " · " + std::to_string(waiting_) + " waiting";
    return text;
}

void RideCount::count() {
    if (!GameManagerU::instance || !GameManagerU::instance->levelsdata || !LevelSelectionDemo::instance) return;
    const int level = current_level();
    engine::GameObject* group = level_child(GameManagerU::instance->levelsdata, level);
    if (!group) return;
    int aboard = 0, waiting = 0, carried = 0;
    for (std::size_t i = 0; i < group->child_count(); ++i) {
        engine::GameObject& stop = group->child(i);
        if (auto* station = stop.get_component<pickupPoints>()) {
            engine::GameObject* people = level_child(station->StandPasengers, level);
            if (!people) continue;
            // Hidden with its station's group, every one of them has gone aboard.
            const bool gone = !station->StandPasengers->active_self() && people->active_self();
            for (std::size_t k = 0; k < people->child_count(); ++k) {
                engine::GameObject& person = people->child(k);
                auto* walker = person.get_component<Passengers>();
                if (!walker) continue;
                if (gone || walker->arrived()) ++aboard;
                else if (people->active_in_scene() && (walker->enabled() || bus_at(stop))) ++waiting;
            }
        } else if (auto* stand = stop.get_component<EndStand>()) {
            engine::GameObject* people = level_child(stand->pasngerdrop, level);
            if (people && people->active_in_scene()) carried = static_cast<int>(people->child_count());
        }
    }
    if (carried > 0) {
        carried_ = aboard;
        aboard = 0;
    }
    aboard_ = aboard;
    waiting_ = waiting;
}

std::string RideCount::summary() const {
    const int seconds = static_cast<int>(driven_ + 0.5f);
    char time[16];
    std::snprintf(time, sizeof time, "%d:%02d", seconds / 60, seconds % 60);
    const int people = carried();
    return std::to_string(people) + (people == 1 ? " passenger" : " passengers") + " carried in " + time +
           (fines_ > 0 ? "\nFines paid: " + std::to_string(fines_) + " coins" : std::string("\nNo fines paid"));
}

void RideSummary::on_enable() {
    if (!ride) return;
    game_object().get_component<engine::Text>()->text = ride->summary();
}

}  // namespace busline
