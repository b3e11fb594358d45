/*
 * Contacts are turned into a failure message by comparing due times on the game clock. Each
 * FailureCause keeps the one contact that falls due first, and nothing here clears it. The text
 * then takes the earlier of the player's and the manager's causes, or else looks at the fuel
 * gauge.
 */
#include "src/scenes/failure_reason.hpp"

#include "engine/core/engine.hpp"
#include "engine/physics/collider.hpp"
#include "src/gameplay/game_manager_u.hpp"

namespace busline::scenes {

namespace {

struct Hazard {
    const char* tag;
    double delay;
    const char* reason;
};

constexpr Hazard hazards[] = {
    {"water", 0.0, "The bus drove into the water."},
    {"people1", 3.0, "The bus hit a pedestrian at the crossing."},
    {"people", 0.0, "The bus hit a pedestrian."},
    {"failedddd", 0.0, "The bus drove into a no-go zone."},
};

}  // namespace

void FailureCause::on_trigger_enter(engine::Collider& other) {
    const double now = engine().clock().time();
    for (const Hazard& h : hazards) {
        if (!other.game_object().compare_tag(h.tag)) continue;
        // An earlier due time replaces a later one: people1 hit at 10 s is due at 13, so water at
        // 11 s takes over but water at 14 s does not. A tie keeps the first.
        if (reason_.empty() || now + h.delay < due_) {
            reason_ = h.reason;
            due_ = now + h.delay;
        }
    }
}

// The small tolerance keeps clock rounding from hiding a failure due right now.
std::string FailureCause::reason(double now) const { return !reason_.empty() && due_ <= now + 1e-6 ? reason_ : ""; }

void FailureReasonText::on_enable() {
    settled_ = false;
    refresh();
}

void FailureReasonText::late_update() {
    if (settled_) return;
    refresh();
    settled_ = true;
}

void FailureReasonText::refresh() {
    auto* text = game_object().get_component<engine::Text>();
    if (!text) return;
    const double now = engine().clock().time();
    // The bus notes what it drives into; the controller's own volume notes what reaches it.
    std::string reason;
    double due = 0.0;
    for (const engine::GameObject* holder :
         {engine().find_with_tag("Player"), GameManagerU::instance ? &GameManagerU::instance->game_object() : nullptr}) {
        const FailureCause* cause = holder ? holder->get_component<FailureCause>() : nullptr;
        // A cause still pending is passed over; on equal times the player's, looked at first,
        // stays.
        if (!cause || cause->reason(now).empty() || (!reason.empty() && cause->due() >= due)) continue;
        reason = cause->reason(now);
        due = cause->due();
    }
    // Without a manager or gauge the tank counts as not empty.
    const bool empty_tank = GameManagerU::instance && GameManagerU::instance->fuelImage &&
                            GameManagerU::instance->fuelImage->fill_amount() <= 0.0f;
    text->text = !reason.empty() ? reason : empty_tank ? "The bus ran out of fuel." : "";
}

}  // namespace busline::scenes
