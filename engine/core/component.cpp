#include "engine/core/component.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"

namespace engine {

Transform& Component::transform() const { return object_->transform(); }

Engine& Component::engine() const { return object_->engine(); }

void Component::set_enabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!object_ || !object_->active_in_scene() || object_->engine().building()) return;
    if (enabled)
        object_->enable_component(*this);
    else
        object_->disable_component(*this);
}

void Component::register_call(std::string name, std::function<void()> operation) {
    calls_.emplace_back(std::move(name), std::move(operation));
}

void Component::register_sequence(std::string name, std::function<Sequence()> factory) {
    sequences_.emplace_back(std::move(name), std::move(factory));
}

void Component::invoke(std::string_view name, double delay) {
    if (!lookup(calls_, name)) {
        log_line("Trying to invoke " + object_->name() + "." + std::string(name) +
                 ": no operation of that name");
        return;
    }
    Engine& e = engine();
    e.delayed_calls().schedule(*this, std::string(name), e.clock().time() + delay);
}

SequenceId Component::start_sequence(Sequence sequence, std::string name) {
    // A destroyed component (one going with the rest of its tree) has no frames left to run in.
    if (!alive() || !object_->active_in_scene()) {
        log_line("Sequence " + (name.empty() ? std::string("(unnamed)") : name) + " of " +
                 object_->name() + " not started: the object is hidden");
        return 0;
    }
    return engine().sequences().start(*this, std::move(sequence), std::move(name));
}

SequenceId Component::start_sequence(std::string_view name) {
    const auto* factory = lookup(sequences_, name);
    if (!factory) {
        log_line("Trying to start sequence " + object_->name() + "." + std::string(name) +
                 ": no sequence of that name");
        return 0;
    }
    return start_sequence((*factory)(), std::string(name));
}

void Component::stop_sequence(SequenceId id) { engine().sequences().stop(id); }

void Component::stop_sequence(std::string_view name) {
    engine().sequences().stop_named(*this, std::string(name));
}

void Component::stop_all_sequences() { engine().sequences().stop_all(*this); }

bool Component::run_call(std::string_view name) {
    const auto* operation = lookup(calls_, name);
    if (!operation) return false;
    (*operation)();
    return true;
}

}  // namespace engine
