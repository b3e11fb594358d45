#include "src/scenes/failure_reason.hpp"

#include "engine/core/engine.hpp"
#include "engine/physics/collider.hpp"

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
        if (reason_.empty() || now + h.delay < due_) {
            reason_ = h.reason;
            due_ = now + h.delay;
        }
    }
}

std::string FailureCause::reason(double now) const { return !reason_.empty() && due_ <= now + 1e-6 ? reason_ : ""; }

void FailureReasonText::on_enable() {
    auto* text = game_object().get_component<engine::Text>();
    if (!text) return;
    const engine::GameObject* bus = engine().find_with_tag("Player");
    const FailureCause* cause = bus ? bus->get_component<FailureCause>() : nullptr;
    const std::string reason = cause ? cause->reason(engine().clock().time()) : "";
    text->text = reason.empty() ? "The bus ran out of fuel." : reason;
}

}  // namespace busline::scenes
