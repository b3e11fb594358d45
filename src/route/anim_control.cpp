/*
 * Each accepted request starts the Animator forwards and a timed sequence that reverses it. `abcd`
 * blocks requests while the sequence waits, and SetReverse lifts that block.
 */
#include "src/route/anim_control.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"

namespace busline {

AnimControl::AnimControl() { register_sequence("Abcde", [this] { return Abcde(); }); }

void AnimControl::start() {
    anim = game_object().get_component<engine::Animator>();
    anim->set_enabled(false);
}

void AnimControl::AnimPLay() {
    engine::log_line("OpenAnim");
    if (abcd) return;
    temp += 1;
    anim->set_enabled(true);
    anim->set_bool("reverseAnim", false);
    start_sequence("Abcde");
    // A second request since the last reverse (an outside SetReverse cut the opening short)
    // closes at once.
    if (!anim->get_bool("reverseAnim") && temp >= 2) {
        temp = 0;
        // Stopped before reversing, so the pending wait does not reverse the prop a second time.
        stop_sequence("Abcde");
        SetReverse();
    }
}

engine::Sequence AnimControl::Abcde() {
    abcd = true;
    co_await engine::wait_realtime(3.0);
    // After an outside reverse this is skipped and temp stays 1, so the next request counts 2.
    if (!anim->get_bool("reverseAnim")) {
        SetReverse();
        temp = 0;
    }
}

void AnimControl::SetReverse() {
    anim->set_bool("reverseAnim", true);
    abcd = false;
}

void AnimControl::DisAbleAnim() { anim->set_enabled(false); }

}  // namespace busline
