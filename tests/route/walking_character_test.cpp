// The level-19 character: its steps come 2 s after each frame that saw the shared flag raised.

#include <vector>

#include "src/gameplay/game_manager_u.hpp"
#include "src/platform/animation_player.hpp"
#include "src/route/walking_character.hpp"
#include "tests/route/props_fixture.hpp"

namespace busline {
namespace {

class WalkingCharacter : public PropsScene {
protected:
    void SetUp() override {
        PropsScene::SetUp();
        load([](engine::Engine& e) {
            auto& point = e.create_object("Point");
            point.transform().local_position = {10, 0, 0};
            auto& character = e.create_object("Character");
            auto& player = character.add_component<AnimationPlayer>();
            player.add_clip({"idle", 3.0, true});
            player.add_clip({"walk", 1.0, true});
            character.add_component<test>().des = point;
        });
    }
    AnimationPlayer& player() { return *find("Character").get_component<AnimationPlayer>(); }
    float x() { return find("Character").transform().position().x; }

    /// Plays `frames` frames and returns the ones (counted from 1) in which the character moved.
    std::vector<int> steps_over(int frames) {
        std::vector<int> moved;
        for (int f = 1; f <= frames; ++f) {
            const float before = x();
            engine.frame();
            if (x() != before) moved.push_back(f);
        }
        return moved;
    }
};

TEST_F(WalkingCharacter, StandsOnItsIdleClipAtFirst) {
    EXPECT_EQ(player().current_clip(), "idle");
    EXPECT_TRUE(player().is_playing("idle"));
    EXPECT_EQ(steps_over(3 * frames_per_second), std::vector<int>{});
}

TEST_F(WalkingCharacter, AFlagRaisedForOneFrameGivesOneStepTwoSecondsLater) {
    GameManagerU::femaleTalkingBool = true;
    engine.frame();
    GameManagerU::femaleTalkingBool = false;
    EXPECT_EQ(steps_over(4 * frames_per_second), std::vector<int>{2 * frames_per_second});
    EXPECT_FLOAT_EQ(x(), 1.0f / frames_per_second);
    EXPECT_EQ(player().current_clip(), "walk");
    EXPECT_TRUE(player().is_playing("walk"));
}

TEST_F(WalkingCharacter, AFlagLeftRaisedGivesOneStepPerFrameForAboutTwoSeconds) {
    GameManagerU::femaleTalkingBool = true;
    // The frame of the first call (2 s on) still schedules one more before that call lowers the flag.
    const int first = 2 * frames_per_second + 1;
    const auto moved = steps_over(6 * frames_per_second);
    EXPECT_FALSE(GameManagerU::femaleTalkingBool);
    ASSERT_EQ(moved.size(), static_cast<std::size_t>(first));
    EXPECT_EQ(moved.front(), first);
    EXPECT_EQ(moved.back(), first + first - 1);  // one per frame, none missing
    EXPECT_NEAR(x(), static_cast<float>(first) / frames_per_second, 1e-4f);
    EXPECT_TRUE(player().is_playing("walk"));
    EXPECT_FALSE(player().is_playing("idle"));
}

}  // namespace
}  // namespace busline
