#pragma once
/// The character of level 19 who starts walking when its station is reached: while the shared
/// flag GameManagerU::femaleTalkingBool is up it schedules one step 2 s later per frame, and the
/// first step lowers the flag, so it walks for about 2 s and then stands, its walk still playing.

#include <string_view>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"

namespace busline {

class test : public engine::Component {
public:
    /// The clip the character shows before it walks, and the walk it fades to.
    static constexpr std::string_view idle_clip = "idle";
    static constexpr std::string_view walk_clip = "walk";
    /// How long the fade from standing to walking takes, in game seconds.
    static constexpr double walk_fade = 0.3;

    test();

    /// The point the character walks to.
    engine::Ref<engine::GameObject> des;

    /// Plays the idle clip on the object's AnimationPlayer (without one, the character only moves).
    void start() override;
    void update() override;

private:
    /// One step toward `des` by the current frame's game time, walking; lowers the flag.
    void Playthis();
};

}  // namespace busline
