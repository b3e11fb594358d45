#pragma once
/// What the gameplay benchmarks share: the real gameplay scene of a level, from a fresh
/// program, past the briefing.

#include "engine/core/engine.hpp"
#include "src/frontend/level_selection_demo.hpp"
#include "src/gameplay/game_manager_u.hpp"
#include "src/scenes/build_list.hpp"

namespace bench {

/// Loads the gameplay scene of `level` into `engine` and closes the briefing: driving, with
/// the bus standing where the level starts it and the day clock at `time_of_day`.
inline busline::GameManagerU& start_driving(engine::Engine& engine, int level, float time_of_day = 0.3f) {
    busline::scenes::reset_program_state();
    busline::LevelSelectionDemo::publish_without_menu(level);
    busline::scenes::Options options;
    options.start_time_of_day = time_of_day;
    engine.scenes().set_build_list(busline::scenes::build_list(options));
    engine.scenes().load_now("GamePlay");
    engine.frame();
    auto& gm = *busline::GameManagerU::instance;
    gm.OnClickOKk();
    return gm;
}

}  // namespace bench
