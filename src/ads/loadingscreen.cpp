#include "src/ads/loadingscreen.hpp"

#include "engine/core/game_object.hpp"

namespace busline {

Loadingscreen::Loadingscreen() {
    register_call("of", [this] { of(); });
}

void Loadingscreen::on_enable() {
    // A showing starts the wait over: the call of an earlier showing is dropped.
    cancel_invoke("of");
    invoke("of", 5.0);
}

void Loadingscreen::of() { game_object().set_active(false); }

}  // namespace busline
