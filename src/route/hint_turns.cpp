#include "src/route/hint_turns.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/ui/widgets.hpp"
#include "src/gameplay/game_manager_u.hpp"
#include "src/route/route_guide.hpp"

namespace busline {

namespace {

/// The stop the level's route guide leads to now, or empty.
std::string guided_stop() {
    const RouteGuide* guide = RouteGuide::current();
    const RouteGuide::Leg* leg = guide ? guide->current_leg() : nullptr;
    return leg ? leg->stop : std::string();
}

}  // namespace

std::string HintTurns::route_text(const std::string& stop) { return "Follow the blue arrows to the " + stop + "."; }

void HintTurns::update() {
    auto& gm = GameManagerU::instance;
    // Nothing counts down on the briefing: the hints wait for the road.
    if (!gm || !gm->GamePlayPanel || !gm->GamePlayPanel->active_in_scene()) return;
    if (!started_) {
        started_ = true;
        for (auto& hint : hints)
            if (hint && hint->active_self()) queue_.push_back(hint);
        for (auto& hint : queue_) hint->set_active(false);
        route_given_ = route_hint && std::find(queue_.begin(), queue_.end(), route_hint) != queue_.end();
        stop_ = guided_stop();
        show_next();
    }
    // After the pickup the route hint comes back, leading on, if the level gives it.
    if (const std::string stop = guided_stop(); stop != stop_) {
        stop_ = stop;
        const bool queued = std::find(queue_.begin(), queue_.end(), route_hint) != queue_.end();
        if (route_given_ && !stop.empty() && !queued) {
            queue_.push_back(route_hint);
            if (queue_.size() == 1) show_next();
        }
    }
    shown_for_ += static_cast<float>(engine().clock().delta_time());
    if (shown_for_ >= stays_ && !queue_.empty()) {
        queue_.front()->set_active(false);
        queue_.erase(queue_.begin());
        show_next();
    }
}

void HintTurns::show_next() {
    shown_for_ = 0.0f;
    if (queue_.empty()) return;
    auto& hint = queue_.front();
    // The mission writes itself out: it stays longer.
    stays_ = !hints.empty() && hint == hints.front() ? first_seconds : seconds;
    if (hint == route_hint && !stop_.empty()) hint->get_component<engine::Text>()->text = route_text(stop_);
    hint->set_active(true);
}

}  // namespace busline
