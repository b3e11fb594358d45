#include "src/route/walking_character.hpp"

#include "engine/core/engine.hpp"
#include "src/gameplay/game_manager_u.hpp"
#include "src/platform/animation_player.hpp"
#include "src/route/passengers.hpp"

namespace busline {

test::test() { register_call("Playthis", [this] { Playthis(); }); }

void test::start() {
    if (auto* player = game_object().get_component<AnimationPlayer>()) player->play(idle_clip);
}

void test::update() {
    // One call per frame in which the flag is seen up: the steps they make are the walk.
    if (GameManagerU::femaleTalkingBool) invoke("Playthis", 2.0);
}

void test::Playthis() {
    if (auto* player = game_object().get_component<AnimationPlayer>()) player->cross_fade(walk_clip, walk_fade);
    walk_toward(transform(), des->transform().position(), static_cast<float>(engine().clock().delta_time()));
    GameManagerU::femaleTalkingBool = false;
}

}  // namespace busline
