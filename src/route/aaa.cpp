/*
 * Start schedules, by its registered name, the call that changes scene.
 */
#include "src/route/aaa.hpp"

#include "engine/core/engine.hpp"

namespace busline {

AAA::AAA() { register_call("Up", [this] { Up(); }); }

void AAA::start() { invoke("Up", 3.0); }

void AAA::Up() { engine().scenes().load(1); }

}  // namespace busline
