/*
 * Decides once, in awake, whether the notice is visible and which of its three texts it carries.
 */
#include "src/frontend/storage_notice.hpp"

#include "engine/core/engine.hpp"
#include "engine/ui/widgets.hpp"

namespace busline {

void StorageNotice::awake() {
    engine::Store& store = engine().store();
    // Called on its own line so that the short-circuit of || below cannot skip it.
    const bool recovered = store.take_recovery_notice();
    game_object().set_active(!store.keeps_values() || recovered);
    if (auto* text = game_object().get_component<engine::Text>())
        text->text = store.written_elsewhere() ? elsewhere : !store.keeps_values() ? nowhere : damaged;
}

}  // namespace busline
