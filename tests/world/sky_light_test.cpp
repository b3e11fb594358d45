// The sky's light through the day: dark overhead and lamps on at night, bright and lamps off by
// day, the scene never black; and the component hands the day clock's time of day to the scene.

#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "src/world/sky_light.hpp"

namespace busline {
namespace {

float sum(engine::Color c) { return c.r + c.g + c.b; }

TEST(SkyAt, NightIsADarkSkyOverAMoonlitSceneAndDayTheOpposite) {
    struct Case {
        float t;
        bool night;
    };
    for (const Case& c : {Case{0.0f, true}, Case{0.1f, true}, Case{0.9f, true}, Case{0.4f, false}, Case{0.5f, false},
                          Case{0.6f, false}}) {
        SCOPED_TRACE(c.t);
        const SkyAt sky = sky_at(c.t);
        EXPECT_EQ(sky.night_lights > 0.99f, c.night);
        EXPECT_EQ(sky.night_lights < 0.01f, !c.night);
        EXPECT_EQ(sum(sky.sky_tint) < 0.5f, c.night);
        // Never a black ground: the ambient light at night stays well above nothing.
        EXPECT_GT(sum(sky.ambient), 1.2f);
        // The ground is lit more, against the sky, at night than by day.
        if (c.night) {
            EXPECT_GT(sum(sky.ambient), 5.0f * sum(sky.sky_tint));
        }
    }
}

TEST(SkyAt, DawnAndDuskAreWarmAndChangeSmoothly) {
    const SkyAt dusk = sky_at(0.75f);
    EXPECT_GT(dusk.horizon_glow.r, dusk.horizon_glow.b + 0.2f);
    for (float t = 0.0f; t < 1.0f; t += 0.002f)
        EXPECT_LT(std::abs(sum(sky_at(t + 0.002f).sky_tint) - sum(sky_at(t).sky_tint)), 0.15f) << t;
}

TEST(SkyLight, TheSceneShowsTheSkyOfTheDayClocksTime) {
    engine::Engine engine;
    engine.scenes().set_build_list({{"GamePlay", [](engine::Engine& e) {
                                         auto& sun = e.create_object("Sun").add_component<engine::Light>();
                                         auto& dome = e.create_object("StarDome");
                                         dome.add_component<engine::Renderer>().materials = {engine::make_material("Stars")};
                                         auto& object = e.create_object("DayAndNight");
                                         auto& day = object.add_component<DayAndNightControl>();
                                         day.StarDome = dome;
                                         day.directionalLight = sun;
                                         day.currentTime = 0.02f;
                                         object.add_component<SkyLight>().day = day;
                                     }}});
    engine.scenes().load_now(0);
    engine.frame(0.1);
    const float t = engine.find("DayAndNight")->get_component<DayAndNightControl>()->currentTime;
    EXPECT_EQ(engine.render_settings().night_lights, sky_at(t).night_lights);
    EXPECT_EQ(engine.render_settings().sky_tint, sky_at(t).sky_tint);
    EXPECT_EQ(engine.render_settings().ambient, sky_at(t).ambient);
}

}  // namespace
}  // namespace busline
