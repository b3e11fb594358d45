/*
 * Ties a component to its object, and through it to the core, and carries out the operations
 * called by name. Three small tables searched from the front hold the calls, the cancel epochs and
 * the sequence factories, so the first entry registered under a name wins. A delayed call is
 * scheduled with the epoch its name has at that moment, and run_call runs it only if that epoch
 * still holds. Scheduling and sequence calls check alive() first, because the accessors fail once
 * the object is gone.
 */
#include "engine/core/component.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/core.hpp"

namespace engine {

GameObject& Component::game_object() const {
    if (!object_) fail_empty_reference("the object of a component");
    return *object_;
}

Transform& Component::transform() const { return game_object().transform(); }

Engine& Component::engine() const { return game_object().engine(); }

Core& Component::core() const { return game_object().core(); }

// The switch is stored even with no object, or with one that takes no enables at the moment; only
// the notice to the object is left out then. Setting the same value again does nothing.
void Component::set_enabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!object_) return;
    if (!enabled)
        object_->disable_component(*this);
    else if (object_->takes_enables())
        object_->enable_component(*this);
}

void Component::register_call(std::string name, std::function<void()> operation) {
    calls_.emplace_back(std::move(name), std::move(operation));
}

void Component::register_sequence(std::string name, std::function<Sequence()> factory) {
    sequences_.emplace_back(std::move(name), std::move(factory));
}

std::string Component::owner_name() const { return object_ ? object_->name() : std::string("(destroyed)"); }

void Component::invoke(std::string_view name, double delay) {
    // A destroyed component's calls would never run: there is nothing to schedule.
    if (!alive()) return;
    if (!lookup(calls_, name)) {
        log_line("Trying to invoke " + owner_name() + "." + std::string(name) +
                 ": no operation of that name");
        return;
    }
    Core& e = core();
    // The due time is on the scaled clock, so a time scale of 0 holds the call back. At time 10 a
    // delay of 2 makes it due at 12.
    e.delayed_calls().schedule(*this, std::string(name), e.clock().time() + delay, call_epoch(name));
}

// Pending calls are not searched for; they are made stale. A call scheduled at epoch 0 no longer
// matches once a cancel raises the epoch to 1, while an invoke after the cancel carries 1 and
// runs.
void Component::cancel_invoke(std::string_view name) {
    for (auto& [n, epoch] : call_epochs_)
        if (n == name) {
            ++epoch;
            return;
        }
    // A name with no entry counts as epoch 0, so its first cancel has to store 1.
    call_epochs_.emplace_back(std::string(name), 1u);
}

std::uint32_t Component::call_epoch(std::string_view name) const {
    const auto* epoch = lookup(call_epochs_, name);
    return epoch ? *epoch : 0u;
}

// A refusal is logged and returns 0. alive() is tested before object_ is used, so a destroyed
// component never reaches the pointer.
SequenceId Component::start_sequence(Sequence sequence, std::string name) {
    // A destroyed component (one going with the rest of its tree) has no frames left to run in.
    if (!alive() || !object_->active_in_scene()) {
        log_line("Sequence " + (name.empty() ? std::string("(unnamed)") : name) + " of " + owner_name() +
                 " not started: " + (alive() ? "the object is hidden" : "the component is destroyed"));
        return 0;
    }
    return core().sequences().start(*this, std::move(sequence), std::move(name));
}

SequenceId Component::start_sequence(std::string_view name) {
    const auto* factory = lookup(sequences_, name);
    if (!factory) {
        log_line("Trying to start sequence " + owner_name() + "." + std::string(name) +
                 ": no sequence of that name");
        return 0;
    }
    // The factory runs before the other overload checks whether the sequence may start, so its
    // Sequence is made even when the start is refused.
    return start_sequence((*factory)(), std::string(name));
}

// A destroyed component's sequences were stopped with it.
void Component::stop_sequence(SequenceId id) {
    if (alive()) core().sequences().stop(id);
}

void Component::stop_sequence(std::string_view name) {
    if (alive()) core().sequences().stop_named(*this, std::string(name));
}

void Component::stop_all_sequences() {
    if (alive()) core().sequences().stop_all(*this);
}

void Component::run_call(std::string_view name, std::uint32_t epoch) {
    const auto* operation = lookup(calls_, name);
    // The name is looked up again when the call is due, so the operation found is the one in the
    // table now.
    if (operation && epoch == call_epoch(name)) (*operation)();
}

}  // namespace engine
