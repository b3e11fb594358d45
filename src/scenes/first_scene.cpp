#include "engine/core/engine.hpp"
#include "src/route/aaa.hpp"
#include "src/scenes/build_list.hpp"
#include "src/scenes/scene_kit.hpp"

namespace busline::scenes {

void build_first_scene(engine::Engine& engine) {
    add_ad_manager(engine);
    // Hands over to the menu 3 s after the start; the consent screen will stand here.
    engine.create_object("Boot").add_component<AAA>();
}

}  // namespace busline::scenes
