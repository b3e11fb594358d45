#include "src/ads/loadingscreen.hpp"

#include "engine/core/game_object.hpp"

namespace busline {

Loadingscreen::Loadingscreen() {
    register_call("of", [this] {
        if (call_.current()) of();
    });
}

void Loadingscreen::on_enable() {
    call_.scheduled();
    invoke("of", 5.0);
}

void Loadingscreen::of() { game_object().set_active(false); }

}  // namespace busline
