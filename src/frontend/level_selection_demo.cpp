#include "src/frontend/level_selection_demo.hpp"

#include "engine/core/game_object.hpp"

namespace busline {

void LevelSelectionDemo::awake() {
    instance = std::static_pointer_cast<LevelSelectionDemo>(game_object().share(*this));
}

void LevelSelectionDemo::start() { currentLevel = 1; }

void LevelSelectionDemo::publish_without_menu(int level) {
    instance = std::make_shared<LevelSelectionDemo>();
    instance->currentLevel = level;
}

}  // namespace busline
