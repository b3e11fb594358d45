#include "src/ads/turnoff.hpp"

#include "engine/core/game_object.hpp"

namespace busline {

Turnoff::Turnoff() {
    register_call("off", [this] {
        if (call_.current()) off();
    });
}

void Turnoff::on_enable() {
    call_.scheduled();
    invoke("off", 3.0);
}

void Turnoff::off() { game_object().set_active(false); }

}  // namespace busline
