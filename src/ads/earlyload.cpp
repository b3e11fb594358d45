/*
 * Runs two real-time waits side by side from each enable: one leads to the icons, the other hides
 * the overlay.
 */
#include "src/ads/earlyload.hpp"

namespace busline {

Earlyload::Earlyload() {
    register_sequence("loadads", [this] { return loadads(); });
    register_sequence("off2", [this] { return off2(); });
    register_sequence("off", [this] { return off(); });
}

void Earlyload::on_enable() {
    // Hiding the object stopped them; switching only the component off and on did not.
    stop_all_sequences();
    for (auto& popup : popups) popup->set_active(false);
    start_sequence("loadads");
    start_sequence("off");
}

engine::Sequence Earlyload::loadads() {
    co_await engine::wait_realtime(1.0);
    // The icons come 1.0 + 1.5 = 2.5 s after enable, which leaves them 7.0 - 2.5 = 4.5 s before
    // `off` hides the overlay.
    start_sequence("off2");
}

engine::Sequence Earlyload::off2() {
    co_await engine::wait_realtime(1.5);
    for (auto& icon : adicons) icon->set_active(true);
}

engine::Sequence Earlyload::off() {
    co_await engine::wait_realtime(7.0);
    game_object().set_active(false);
}

}  // namespace busline
