#include "src/ads/loadingads.hpp"

#include "engine/core/game_object.hpp"

namespace busline {

Loadingads::Loadingads() {
    register_call("of", [this] {
        if (call_.current()) of();
    });
}

void Loadingads::on_enable() {
    call_.scheduled();
    invoke("of", 2.5);
}

void Loadingads::of() { game_object().set_active(false); }

}  // namespace busline
