// The world's dressing as the gameplay scene places it, and the environment of each level.

#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "engine/render/scene_view.hpp"
#include "src/scenes/build_list.hpp"
#include "src/scenes/world_dressing.hpp"

namespace busline::scenes {
namespace {

// Levels 1 to 20 are given Snow when their number divides by three and Forest otherwise, so
// neighbouring entries differ and an answer taken from the wrong entry shows up.
TEST(EnvironmentForLevel, EachLevelHasTheEnvironmentOfItsLevelsFileEntryAndForestOutside) {
    LevelFile file;
    for (int k = 1; k <= 20; ++k) {
        file.levels.emplace_back();
        // Numbers start at 1 and the vector's indices at 0: level 3, the first snowy one, sits at
        // index 2. A lookup that took 3 as an index would land on level 4 and answer Forest.
        file.levels.back().number = k;
        file.levels.back().environment = k % 3 == 0 ? zo_EName::Snow : zo_EName::Forest;
    }
    for (int k = 1; k <= 20; ++k)
        EXPECT_EQ(environment_for_level(k, file), k % 3 == 0 ? zo_EName::Snow : zo_EName::Forest) << k;
    // 0 and 21 lie just outside the list and both divide by three, so Forest here is the fallback
    // and not the pattern carried on.
    EXPECT_EQ(environment_for_level(0, file), zo_EName::Forest);
    EXPECT_EQ(environment_for_level(21, file), zo_EName::Forest);
}

// The range is half open: 0 is midnight and accepted, 1 would be the next midnight and is refused.
// The whole text has to be a number, so "0.5x" gives nothing rather than 0.5. "nan" needs care in
// the parser, since it compares false against both bounds.
TEST(TimeOfDay, TheCommandLineTakesAFractionOfTheDayFromZeroUpToOne) {
    struct Case {
        const char* text;
        std::optional<float> want;
    };
    for (const Case& c : {Case{"0", 0.0f}, Case{"0.5", 0.5f}, Case{"0.999", 0.999f}, Case{"1", std::nullopt},
                          Case{"-0.1", std::nullopt}, Case{"", std::nullopt}, Case{"0.5x", std::nullopt},
                          Case{"nan", std::nullopt}, Case{"noon", std::nullopt}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_time_of_day(c.text), c.want);
    }
}

TEST(TimeOfDay, TheDayClockStartsWhereTheSceneIsAskedTo) {
    engine::Engine engine;
    WorldDressing world;
    // The builder runs inside load_now and assigns through the reference, so world has to outlive
    // the load and holds nothing useful before it.
    engine.scenes().set_build_list(
        {{"GamePlay", [&world](engine::Engine& e) { world = dress_world(e, zo_EName::Forest, 0.0f); }}});
    engine.scenes().load_now(0);
    engine.frame();
    EXPECT_EQ(world.day_and_night->DayState, "Midnight");
    EXPECT_EQ(engine.find("Sun")->get_component<engine::Light>()->intensity, 0.0f);
}

TEST(SnowFall, AWeakPhonesQualityHasFewerFlakesInEveryTileOfTheBlock) {
    std::vector<std::size_t> flakes;
    for (int quality : {0, 1, 2}) {
        engine::Engine engine;
        // The quality goes into the store before the scene loads, because dress_world builds the
        // flakes during the load. A new engine on each pass keeps one quality's scene out of the
        // next.
        engine.store().set("graphicsQuality", quality);
        engine.scenes().set_build_list({{"GamePlay", [](engine::Engine& e) { dress_world(e, zo_EName::Snow, 0.3f); }}});
        engine.scenes().load_now(0);
        const engine::GameObject* block = engine.find("SnowFlakes");
        ASSERT_NE(block, nullptr);
        ASSERT_EQ(block->child_count(), 18u);
        const auto& mesh = block->child(0).get_component<engine::MeshFilter>()->mesh;
        for (std::size_t i = 0; i < block->child_count(); ++i)
            EXPECT_EQ(block->child(i).get_component<engine::MeshFilter>()->mesh, mesh) << "one mesh shared by the tiles";
        ASSERT_TRUE(block->child(0).get_component<engine::Renderer>()->material()->double_sided);
        // The tiles were just shown to share one mesh, so the index count of the first speaks for
        // all 18.
        flakes.push_back(mesh->indices.size());
    }
    EXPECT_LT(flakes[0], flakes[1]);
    EXPECT_LT(flakes[1], flakes[2]);
}

class WorldDressingTest : public ::testing::TestWithParam<zo_EName> {
protected:
    void load(zo_EName environment) {
        engine.scenes().set_build_list(
            {{"GamePlay", [this, environment](engine::Engine& e) { world = dress_world(e, environment, 0.3f); }}});
        engine.scenes().load_now(0);
        engine.frame();
    }
    // EXPECT_NE is used because ASSERT needs a function returning void. A missing object records a
    // failure and also returns false, so a test that expects "not shown" can't pass on an object
    // that was never made.
    bool shown(const char* name) {
        engine::GameObject* object = engine.find(name);
        EXPECT_NE(object, nullptr) << name;
        return object && object->active_in_scene();
    }

    // Declared before world, so it is destroyed after it: what world refers to in the scene
    // outlasts world itself.
    engine::Engine engine;
    WorldDressing world;
};

// Runs for both environments, and both are expected to have SnowSkyBox in force; ForestSkyBox is
// still checked for its shader.
TEST_P(WorldDressingTest, TheDayStartsInTheMorningUnderTheSnowSky) {
    load(GetParam());
    ASSERT_TRUE(world.day_and_night);
    ASSERT_TRUE(world.environment);
    EXPECT_EQ(world.day_and_night->DayState, "Mid Noon");
    EXPECT_FLOAT_EQ(engine.find("Sun")->get_component<engine::Light>()->intensity, 1.1f);
    const engine::Material* stars = engine.find("StarDome")->get_component<engine::Renderer>()->material();
    ASSERT_NE(stars, nullptr);
    EXPECT_TRUE(stars->shader->see_through);
    // By day the star dome stays in the scene with its alpha at zero, which hides it only because
    // its shader is see-through.
    EXPECT_EQ(stars->color.a, 0.0f);
    ASSERT_NE(engine.render_settings().skybox, nullptr);
    EXPECT_EQ(engine.render_settings().skybox, world.environment->SnowSkyBox);
    EXPECT_EQ(engine.render_settings().skybox->shader, engine::find_shader("Skybox"));
    EXPECT_EQ(world.environment->ForestSkyBox->shader, engine::find_shader("Skybox"));
    EXPECT_EQ(world.environment->EnvirementName, GetParam());
}

TEST_P(WorldDressingTest, TheRoadMaterialsItHandsOutAreTheOnesItDresses) {
    load(GetParam());
    auto& lane = engine.create_object("Lane").add_component<engine::Renderer>();
    // A renderer made after the dressing takes the two materials as a road lane would, and the
    // textures are then read through that renderer.
    lane.materials = {world.road, world.road_sides};
    const bool snow = GetParam() == zo_EName::Snow;
    EXPECT_EQ(world.road->name, "Road");
    EXPECT_EQ(world.road_sides->name, "RoadSides");
    // Asphalt either way (the snow road is a paler tint of it); the verges are snow or forest floor.
    EXPECT_EQ(lane.materials[0]->main_texture, engine::texture("road_surface"));
    EXPECT_EQ(lane.materials[1]->main_texture, engine::texture(snow ? "snow" : "forest_ground"));
    EXPECT_FLOAT_EQ(lane.materials[0]->color.r, snow ? 0.55f : 0.4f);
    // The scenery of both environments exists in either case and is switched on or off, as shown()
    // fails on a missing object.
    EXPECT_EQ(shown("SnowScenery"), snow);
    EXPECT_EQ(shown("SnowFall"), snow);
    EXPECT_EQ(shown("ForestScenery"), !snow);
}

INSTANTIATE_TEST_SUITE_P(BothEnvironments, WorldDressingTest, ::testing::Values(zo_EName::Snow, zo_EName::Forest),
                         [](const auto& info) { return info.param == zo_EName::Snow ? "Snow" : "Forest"; });

}  // namespace
}  // namespace busline::scenes
