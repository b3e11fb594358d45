#include "engine/core/delayed_calls.hpp"

#include "engine/core/clock.hpp"
#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"

namespace engine {

// Delayed calls look their operation up again when due, by name, like the game expects.
void DelayedCalls::schedule(Component& owner, std::string name, double due, std::uint32_t epoch) {
    queue_.push(Call{due, next_order_++, Ref<Component>(owner), std::move(name), epoch});
}

void DelayedCalls::run_due(double now) {
    const std::uint64_t cutoff = next_order_;
    std::vector<Call> later;
    while (!queue_.empty() && queue_.top().due <= now + Clock::tolerance) {
        Call call = queue_.top();
        queue_.pop();
        if (call.order >= cutoff) {
            later.push_back(std::move(call));
            continue;
        }
        Component* owner = call.owner.get();
        // A call of an object marked for destruction dies with it at the end of the frame.
        if (!owner || owner->game_object().being_destroyed()) continue;
        owner->run_call(call.name, call.epoch);
    }
    for (auto& call : later) queue_.push(std::move(call));
}

}  // namespace engine
