/*
 * Keeps a running tally of the ride. Each frame update books drops in the saved cash as fines,
 * adds driving time while the gameplay panel is up, and recounts the passengers. The recount goes
 * through a cached list of the level's stops, which read_stops rebuilds when stops_current finds
 * it stale, and reads the walkers' present state instead of listening for events. count_text and
 * summary put the totals into words, and RideSummary writes the summary when its object is
 * enabled.
 */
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
    // The test for level < 1 must come before the cast, which would turn a negative level into a
    // huge index. Level 3 gives child 2.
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
    // The first frame only sets the baseline. After that a fall from 1200 to 700 adds 500, while a
    // rise adds nothing.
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

// A pass here is what lets count use each stop's people and walkers without null checks.
// at_station is compared because count takes a stop with no station for a drop-off stand, so a
// station that has gone must force a new read.
bool RideCount::stops_current(const engine::GameObject& group, int level) const {
    if (level != stops_level_ || stops_group_.get() != &group || group.child_count() != stops_group_size_) return false;
    for (const Stop& stop : stops_) {
        if (!stop.stop || !stop.people || stop.people->child_count() != stop.people_count ||
            static_cast<bool>(stop.station) != stop.at_station)
            return false;
        for (const engine::Ref<Passengers>& walker : stop.walkers)
            if (!walker) return false;
    }
    return true;
}

void RideCount::read_stops(engine::GameObject& group, int level) {
    stops_.clear();
    stops_group_ = &group;
    stops_group_size_ = group.child_count();
    stops_level_ = level;
    for (std::size_t i = 0; i < group.child_count(); ++i) {
        engine::GameObject& stop = group.child(i);
        Stop read;
        read.stop = &stop;
        if (auto* station = stop.get_component<pickupPoints>()) {
            read.station = station;
            read.at_station = true;
            read.people = level_child(station->StandPasengers, level);
            if (!read.people) continue;
            for (std::size_t k = 0; k < read.people->child_count(); ++k)
                if (auto* walker = read.people->child(k).get_component<Passengers>()) read.walkers.emplace_back(walker);
        } else if (auto* stand = stop.get_component<EndStand>()) {
            read.people = level_child(stand->pasngerdrop, level);
            if (!read.people) continue;
        } else {
            continue;
        }
        // Counts every child, including those without a Passengers component, which are left out
        // of walkers.
        read.people_count = read.people->child_count();
        stops_.push_back(std::move(read));
    }
}

void RideCount::count() {
    if (!GameManagerU::instance || !GameManagerU::instance->levelsdata || !LevelSelectionDemo::instance) return;
    const int level = current_level();
    engine::GameObject* group = level_child(GameManagerU::instance->levelsdata, level);
    if (!group) return;
    if (!stops_current(*group, level)) read_stops(*group, level);
    int aboard = 0, waiting = 0, carried = 0;
    for (const Stop& stop : stops_) {
        engine::GameObject& people = *stop.people;
        if (!stop.station) {
            if (people.active_in_scene()) carried = static_cast<int>(people.child_count());
            continue;
        }
        // Hidden with its station's group, every one of them has gone aboard.
        const bool gone = !stop.station->StandPasengers->active_self() && people.active_self();
        // An arrived walker is aboard even before its group is hidden, so the count rises one by
        // one. The others wait only in a visible group, once walking or with the bus near;
        // otherwise they are in neither count.
        for (const engine::Ref<Passengers>& ref : stop.walkers) {
            Passengers& walker = *ref;
            if (gone || walker.arrived()) ++aboard;
            else if (people.active_in_scene() && (walker.enabled() || bus_at(*stop.stop))) ++waiting;
        }
    }
    // The stand's head count serves only as a signal; the number kept is that of the walkers
    // aboard. With 4 people shown at the stand and 3 walkers arrived, carried_ becomes 3 and
    // aboard 0.
    if (carried > 0) {
        carried_ = aboard;
        aboard = 0;
    }
    aboard_ = aboard;
    waiting_ = waiting;
}

std::string RideCount::summary() const {
    // Rounds to the nearest second: 125.6 becomes 126, shown as 2:06.
    const int seconds = static_cast<int>(driven_ + 0.5f);
    char time[16];
    std::snprintf(time, sizeof time, "%d:%02d", seconds / 60, seconds % 60);
    const int people = carried();
    return std::to_string(people) + (people == 1 ? " passenger" : " passengers") + " carried in " + time +
           (fines_ > 0 ? "\nFines paid: " + std::to_string(fines_) + " coins" : std::string("\nNo fines paid"));
}

void RideSummary::on_enable() {
    if (!ride) return;
    // Written once per enabling, so totals that change while the text is up do not show.
    game_object().get_component<engine::Text>()->text = ride->summary();
}

}  // namespace busline
