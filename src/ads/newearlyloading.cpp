#include "src/ads/newearlyloading.hpp"

namespace busline {

Newearlyloading::Newearlyloading() { register_sequence("off", [this] { return off(); }); }

void Newearlyloading::on_enable() {
    // Hiding the object stopped it; switching only the component off and on did not.
    stop_all_sequences();
    for (auto& popup : popups) popup->set_active(false);
    start_sequence("off");
}

engine::Sequence Newearlyloading::off() {
    co_await engine::wait_realtime(7.0);
    game_object().set_active(false);
}

}  // namespace busline
