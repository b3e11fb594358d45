// The traffic lights' cycle: the two phases of a junction take turns, never green together, and
// the lamps' materials follow the game clock.

#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "src/world/traffic_lights.hpp"

namespace busline::world {
namespace {

// Checks the cycle twice over: first as a plain function of phase and time, then through the
// component that lights the lamp materials as the engine's frames pass. Both rest on one rule,
// that a phase may leave red only while the other shows red.
TEST(TrafficLights, ThePhasesTakeTurnsGreenAmberThenRed) {
    struct Case {
        float t;
        Lamp first, second;
    };
    // The cycle repeats every 24 s: 24.5 reads as 0.5, and 24 * 40 + 13 reads as 13.
    for (const Case& c : {Case{0.0f, Lamp::green, Lamp::red}, Case{9.9f, Lamp::green, Lamp::red},
                          Case{10.5f, Lamp::amber, Lamp::red}, Case{12.5f, Lamp::red, Lamp::green},
                          Case{22.5f, Lamp::red, Lamp::amber}, Case{24.5f, Lamp::green, Lamp::red},
                          Case{24.0f * 40 + 13.0f, Lamp::red, Lamp::green}})
        EXPECT_EQ(lamp_showing(0, c.t), c.first) << c.t;
    // Two whole cycles in quarter seconds; amber counts as open too.
    for (float t = 0.0f; t < 48.0f; t += 0.25f)
        EXPECT_FALSE(lamp_showing(0, t) != Lamp::red && lamp_showing(1, t) != Lamp::red) << "both open at " << t;
}

TEST(TrafficLights, TheLitLampGlowsAndTheOthersAreDark) {
    engine::Engine engine;
    engine.scenes().set_build_list({{"GamePlay", [](engine::Engine& e) {
                                         auto& cycle = e.create_object("TrafficLights").add_component<TrafficLightCycle>();
                                         for (int phase = 0; phase < 2; ++phase)
                                             for (int k = 0; k < 3; ++k)
                                                 cycle.lamps[phase][k] = traffic_lamp_material(phase, static_cast<Lamp>(k));
                                     }}});
    engine.scenes().load_now(0);
    engine.frame(0.1);
    // Held by reference, so the checks after the later frames see the same materials change.
    const auto& lamps = engine.find("TrafficLights")->get_component<TrafficLightCycle>()->lamps;
    auto glowing = [](const engine::MaterialRef& m) { return m->emission.r + m->emission.g + m->emission.b > 0.1f; };
    // The second index is the Lamp value: 2 is green and 0 is red, so phase 0 starts open and
    // phase 1 closed.
    EXPECT_TRUE(glowing(lamps[0][2]));
    EXPECT_FALSE(glowing(lamps[0][0]));
    EXPECT_TRUE(glowing(lamps[1][0]));
    EXPECT_FALSE(glowing(lamps[1][2]));
    for (int i = 0; i < 130; ++i) engine.frame(0.1);  // 13 s on: the turn has passed to the other phase
    EXPECT_TRUE(glowing(lamps[0][0]));
    EXPECT_TRUE(glowing(lamps[1][2]));
    EXPECT_FALSE(glowing(lamps[1][0]));
}

}  // namespace
}  // namespace busline::world
