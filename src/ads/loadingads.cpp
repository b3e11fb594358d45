#include "src/ads/loadingads.hpp"

#include "engine/core/game_object.hpp"

namespace busline {

Loadingads::Loadingads() {
    register_call("of", [this] { of(); });
}

void Loadingads::on_enable() {
    // A showing starts the wait over: the call of an earlier showing is dropped.
    cancel_invoke("of");
    invoke("of", 2.5);
}

void Loadingads::of() { game_object().set_active(false); }

}  // namespace busline
