/*
 * Checks the driving flag and the overlays' actual visibility, then pauses through OnClickPause,
 * so both routes give the same paused state.
 */
#include "src/gameplay/background_pause.hpp"

#include "src/gameplay/game_manager_u.hpp"

namespace busline {

bool pause_in_background() {
    GameManagerU* gm = GameManagerU::instance.get();
    if (!gm || !gm->driving()) return false;
    // showLevelFailed leaves driving() true, so the flag alone is not enough.
    for (const auto& overlay : {gm->levelFailedPanel, gm->levelCompletePanel, gm->enginePanel})
        if (overlay && overlay->active_in_scene()) return false;
    gm->OnClickPause();
    return true;
}

}  // namespace busline
