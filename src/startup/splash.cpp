#include "src/startup/splash.hpp"

#include "engine/core/engine.hpp"

namespace busline {

void Splash::start() { start_sequence(load_menu(), "load_menu"); }

engine::Sequence Splash::load_menu() {
    co_await engine::wait_realtime(2.0);
    // Its progress is of no interest: the scene switches when the load completes.
    engine().scenes().load_async("Menu");
}

}  // namespace busline
