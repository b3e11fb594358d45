/*
 * Finds the Text on its own object and hands it to the tween; the object must carry one.
 */
#include "src/route/mission_sentence.hpp"

#include "engine/core/game_object.hpp"
#include "engine/ui/widgets.hpp"
#include "src/platform/text_tween.hpp"

namespace busline {

void Des::start() {
    engine::Ref<engine::Text> text = game_object().get_component<engine::Text>();
    tween_text(*text, "Pick Passengers from bus station and drop them at destination", 5.0);
}

}  // namespace busline
