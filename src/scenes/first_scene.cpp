#include "engine/core/engine.hpp"
#include "src/scenes/build_list.hpp"
#include "src/scenes/scene_kit.hpp"

namespace busline::scenes {

namespace {

/// Hands over to the menu as soon as the game starts; the consent screen will stand here.
class OpenMenu : public engine::Component {
public:
    void start() override { engine().scenes().load(1); }
};

}  // namespace

void build_first_scene(engine::Engine& engine) {
    add_ad_manager(engine);
    engine.create_object("Boot").add_component<OpenMenu>();
}

}  // namespace busline::scenes
