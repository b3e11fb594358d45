// GameManagerU: what belongs to the current level, at creation and at scene start.

#include "engine/core/engine.hpp"
#include "src/frontend/level_selection_demo.hpp"
#include "src/gameplay/game_manager_u.hpp"
#include "src/gameplay/level_table.hpp"
#include "src/gameplay/saved_keys.hpp"

namespace busline {

// Entries 0 to 2 follow the level both ways, while entry 3 is switched off on level 1 and
// otherwise left as the scene has it. The "path7" object is looked up on level 4 alone.
void GameManagerU::hide_level_objects() {
    const int level = current_level();
    if (level == 4) engine().find_with_tag("path7")->set_active(false);
    const bool hints = level == 1;
    Des.at(0)->set_active(hints);
    Des.at(1)->set_active(hints);
    Des.at(2)->set_active(hints);
    if (hints) Des.at(3)->set_active(false);
}

void GameManagerU::show_mission_text() {
    const LevelSetup* setup = level_setup(current_level());
    if (!setup || !setup->mission_text) return;
    // Every entry is set, so at most one text stays on: level 4 has entry 1, which turns text 1 on
    // and the others off.
    for (std::size_t i = 0; i < MissionTexts.size(); ++i)
        MissionTexts[i]->set_active(static_cast<int>(i) == *setup->mission_text);
}

void GameManagerU::enable_chosen_bus() {
    const int bus = keys::saved_bus_index(engine().store(), keys::SelectedPlayer, static_cast<int>(BusesToEnable.size()));
    BusesToEnable.at(static_cast<std::size_t>(bus))->set_active(true);
    // playerNew is set here, and place_level and show_camera_button dereference it, so this must
    // run before them.
    playerNew = engine().find_with_tag("Player");
}

void GameManagerU::place_level() {
    const int level = current_level();
    const LevelSetup* setup = level_setup(level);
    if (!setup) return;
    if (level == 1) {
        levelsdata->child(0).set_active(true);
        return;
    }
    // Group 0 gives way to the level's own. Level 9 shows group 8 and takes the position of spawn
    // child 7 but not its rotation; level 14 shows group 13 and leaves the bus where it is.
    levelsdata->child(0).set_active(false);
    levelsdata->child(setup->data_group).set_active(true);
    if (!setup->spawn_child) return;
    auto& spawn = playerPositions->child(*setup->spawn_child).transform();
    auto& bus = playerNew->transform();
    bus.set_position(spawn.position());
    if (setup->takes_rotation) bus.set_rotation(spawn.rotation());
}

void GameManagerU::show_camera_button() {
    const bool named_bus = playerNew->name() == "BUS";
    CameraButtons.at(0)->set_active(!named_bus);
    CameraButtons.at(1)->set_active(named_bus);
}

}  // namespace busline
