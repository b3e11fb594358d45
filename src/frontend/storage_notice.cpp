/*
 * Runs once at creation: shows or hides its own object by whether the store keeps values, then
 * picks the text that fits the cause.
 */
#include "src/frontend/storage_notice.hpp"

#include "engine/core/engine.hpp"
#include "engine/ui/widgets.hpp"

namespace busline {

void StorageNotice::awake() {
    const engine::Store& store = engine().store();
    game_object().set_active(!store.keeps_values());
    if (auto* text = game_object().get_component<engine::Text>())
        text->text = store.written_elsewhere() ? elsewhere : nowhere;
}

}  // namespace busline
