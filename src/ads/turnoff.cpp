#include "src/ads/turnoff.hpp"

#include "engine/core/game_object.hpp"

namespace busline {

Turnoff::Turnoff() {
    register_call("off", [this] { off(); });
}

void Turnoff::on_enable() {
    // A showing starts the wait over: the call of an earlier showing is dropped.
    cancel_invoke("off");
    invoke("off", 3.0);
}

void Turnoff::off() { game_object().set_active(false); }

}  // namespace busline
