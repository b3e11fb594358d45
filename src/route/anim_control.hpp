#pragma once
/// Opens a prop (a door, a barrier) on request and closes it again by itself after 3 s of real
/// time, through the bool "reverseAnim" of the Animator on its own object: false plays the
/// opening, true plays it in reverse. Requests during an opening are ignored.

#include "engine/anim/animator.hpp"
#include "engine/core/component.hpp"

namespace busline {

class AnimControl : public engine::Component {
public:
    AnimControl();

    /// Takes the object's Animator and switches it off until the first opening.
    void start() override;

    /// An open request (wired to scene events or buttons); always writes "OpenAnim".
    void AnimPLay();
    /// Plays the closing and accepts open requests again.
    void SetReverse();
    /// Switches the Animator off.
    void DisAbleAnim();

private:
    /// The opening: requests are ignored while it waits; on real time, so that a frozen game
    /// still closes the prop.
    engine::Sequence Abcde();

    engine::Ref<engine::Animator> anim;
    /// Open requests counted since the last reverse.
    int temp = 0;
    /// An opening is under way.
    bool abcd = false;
};

}  // namespace busline
