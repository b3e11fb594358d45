#include "src/route/destroy_custom.hpp"

#include "engine/core/engine.hpp"

namespace busline {

void DestroyCustom::update() {
    // The exact name, as the build list writes it.
    if (engine().scenes().active_name() != "Menu") engine().destroy(game_object());
}

}  // namespace busline
