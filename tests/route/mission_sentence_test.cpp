// The mission sentence writes itself out in 5 s of real time, whatever the game clock does.

#include <string>

#include "engine/ui/widgets.hpp"
#include "src/platform/text_tween.hpp"
#include "src/route/mission_sentence.hpp"
#include "tests/route/props_fixture.hpp"

namespace busline {
namespace {

const std::string sentence = "Pick Passengers from bus station and drop them at destination";

// The parameter is the factor of the game clock.
class MissionSentence : public PropsScene, public ::testing::WithParamInterface<double> {
protected:
    void SetUp() override {
        PropsScene::SetUp();
        load([](engine::Engine& e) {
            auto& label = e.create_object("MissionText");
            label.add_component<engine::Text>();
            label.add_component<Des>();
        });
    }
    const std::string& text() { return find("MissionText").get_component<engine::Text>()->text; }
    bool writing() { return find("MissionText").get_component<TextTween>()->playing(); }
};

TEST_P(MissionSentence, CompletesInFiveRealSeconds) {
    // The counts below rest on this length: 61 characters in 5 s are 12.2 a second.
    ASSERT_EQ(sentence.size(), 61u);
    EXPECT_EQ(text(), "");
    // The sentence has already started, in the first frame run by the set-up, so the factor
    // changes under a running tween.
    engine.clock().set_time_scale(GetParam());
    run_real(1.0);
    EXPECT_EQ(text(), sentence.substr(0, 12));  // 12.2 of 61
    run_real(3.0);
    EXPECT_EQ(text(), sentence.substr(0, 49));  // 48.8
    // One frame short of the 175 that make 5 s, 60.65 characters already round to all 61. The text
    // alone could not tell that the tween is still running, so its state is checked.
    run_real(1.0 - 1.0 / frames_per_second);
    EXPECT_TRUE(writing());
    engine.frame();
    EXPECT_EQ(text(), sentence);
    EXPECT_FALSE(writing());
}

INSTANTIATE_TEST_SUITE_P(ClockFactors, MissionSentence, ::testing::Values(1.0, 0.000001, 0.001, 2.0));

}  // namespace
}  // namespace busline
