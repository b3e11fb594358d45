// The snow or forest dressing: scenery groups, falling snow, the shared road materials, the sky
// at the start, a change of environment while running, and the log line when switched off.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/render/scene_view.hpp"
#include "src/world/zo_envirement_manager.hpp"

namespace busline {
namespace {

/// Shows its targets in every update: something else in the scene that fights the dressing.
/// It sits before the dressing in the hierarchy, so it runs first in each frame.
class ShowsEveryFrame : public engine::Component {
public:
    // Filled by load() once the scenery exists; update() skips a ref that is empty.
    std::vector<engine::Ref<engine::GameObject>> targets;
    void update() override {
        for (auto& target : targets)
            if (target) target->set_active(true);
    }
};

class EnvirementTest : public ::testing::Test {
protected:
    // Runs before each test, so a tint or texture that one test leaves on a material does not
    // reach the next.
    void SetUp() override {
        road = engine::make_material("Road");
        sides = engine::make_material("RoadSides");
        snow_sky = engine::make_material("SnowSky", engine::find_shader("Skybox"));
        forest_sky = engine::make_material("ForestSky", engine::find_shader("Skybox"));
    }

    /// Builds the scenery groups (all shown, as a designer leaves them), the dressing set to
    /// `environment`, and a meddler that shows the groups named in `meddled`; runs no frame.
    void load(zo_EName environment, std::vector<std::string> meddled = {}) {
        // The builder is stored in the build list, so it copies environment and meddled instead of
        // referring to load()'s parameters. It also holds this, which is sound because the fixture
        // owns the engine.
        engine.scenes().set_build_list({{"GamePlay", [this, environment, meddled](engine::Engine& e) {
            // Creation order gives the hierarchy order that ShowsEveryFrame relies on, so this
            // must stay ahead of Environment.
            auto& meddler = e.create_object("Meddler").add_component<ShowsEveryFrame>();
            auto& snow_scenery = e.create_object("SnowScenery");
            snow_scenery.add_child("SnowyPine");
            auto& snow_fall = e.create_object("SnowFall");
            auto& forest_scenery = e.create_object("ForestScenery");
            forest_scenery.add_child("Pine");
            auto& m = e.create_object("Environment").add_component<zo_EnvirementManager>();
            m.EnvirementName = environment;
            m.SnowSkyBox = snow_sky;
            m.ForestSkyBox = forest_sky;
            m.RoadSides = sides;
            m.Road = road;
            m.SnowTexture = engine::texture("test snow side");
            m.SnowRoadTexture = engine::texture("test snow road");
            m.ForestRoadTexture = engine::texture("test forest road");
            m.ForestSideTexture = engine::texture("test forest side");
            m.SnowEnvirementEelemets = snow_scenery;
            m.SnowFall = snow_fall;
            m.ForestEnvirementElements = forest_scenery;
            // Names are looked up only here because the groups must already exist to be found.
            for (const std::string& name : meddled) meddler.targets.push_back(e.find(name));
            // Kept so that tests can change the environment or switch the component off after
            // loading.
            manager = m;
        }}});
        engine.scenes().load_now(0);
    }
    // Reads the object's own flag. The result of find() is used unchecked, so the name must belong
    // to an object in the loaded scene.
    bool shown(const char* name) { return engine.find(name)->active_self(); }
    // Asking for a texture by the same name must give an equal handle, since load() and these
    // checks each request it. Only the road's colour is checked, not that of the sides.
    void expect_forest_road() {
        EXPECT_EQ(road->color, (engine::Color{0.4f, 0.4f, 0.4f, 1.0f}));
        EXPECT_EQ(road->main_texture, engine::texture("test forest road"));
        EXPECT_EQ(sides->main_texture, engine::texture("test forest side"));
    }
    void expect_snow_road() {
        EXPECT_EQ(road->color, (engine::Color{0.55f, 0.55f, 0.55f, 1.0f}));
        EXPECT_EQ(road->main_texture, engine::texture("test snow road"));
        EXPECT_EQ(sides->main_texture, engine::texture("test snow side"));
    }

    // Members are destroyed in reverse order, so the engine, declared first, outlives the material
    // and component refs below it.
    engine::Engine engine;
    engine::MaterialRef road, sides, snow_sky, forest_sky;
    engine::Ref<zo_EnvirementManager> manager;
};

TEST_F(EnvirementTest, ForestKeepsTheSnowHiddenEvenWhenSomethingShowsItAndTintsTheRoad) {
    load(zo_EName::Forest, {"SnowFall", "SnowScenery"});
    // The meddler shows both snow groups again in every frame, so hiding them once at the start
    // would fail from a later frame on.
    for (int frame = 1; frame <= 5; ++frame) {
        engine.frame();
        EXPECT_FALSE(shown("SnowFall")) << "frame " << frame;
        EXPECT_FALSE(shown("SnowScenery")) << "frame " << frame;
        EXPECT_TRUE(shown("ForestScenery")) << "frame " << frame;
    }
    expect_forest_road();
}

TEST_F(EnvirementTest, SnowKeepsTheForestHiddenEvenWhenSomethingShowsItAndTintsTheRoad) {
    load(zo_EName::Snow, {"ForestScenery"});
    for (int frame = 1; frame <= 5; ++frame) {
        engine.frame();
        EXPECT_FALSE(shown("ForestScenery")) << "frame " << frame;
        EXPECT_TRUE(shown("SnowScenery")) << "frame " << frame;
        EXPECT_TRUE(shown("SnowFall")) << "frame " << frame;
    }
    expect_snow_road();
}

TEST_F(EnvirementTest, TheStartSetsTheSnowSkyAndHidesTheSnowFallInBothEnvironments) {
    for (zo_EName environment : {zo_EName::Snow, zo_EName::Forest}) {
        // Starts from the other sky, so finding snow_sky afterwards cannot be a leftover from the
        // previous pass.
        engine.render_settings().skybox = forest_sky;
        load(environment);
        std::vector<bool> snow_fall;
        // Attached after load() and before the first frame, so it records what the frames do to
        // SnowFall and not the building of the scene.
        engine.set_activation_observer([&](engine::GameObject& object, bool active) {
            if (object.name() == "SnowFall") snow_fall.push_back(active);
        });
        engine.run_frames(10);
        // The observer refers to snow_fall, which ends with this loop pass, and the next load()
        // would otherwise still run with it attached.
        engine.set_activation_observer(nullptr);
        EXPECT_EQ(engine.render_settings().skybox, snow_sky) << "environment " << static_cast<int>(environment);
        // Hidden by the start first; only the snow brings it back.
        const std::vector<bool> expected =
            environment == zo_EName::Snow ? std::vector<bool>{false, true} : std::vector<bool>{false};
        EXPECT_EQ(snow_fall, expected);
    }
}

TEST_F(EnvirementTest, EverySurfaceHoldingTheSharedMaterialsChangesWithThem) {
    load(zo_EName::Forest);
    auto& lane = engine.create_object("Lane").add_component<engine::Renderer>();
    auto& verge = engine.create_object("Verge").add_component<engine::Renderer>();
    // The road sits in slot 1 beside an unrelated kerb. The renderers hold the same material
    // objects as the dressing, so a change must arrive without anyone touching their slots.
    lane.materials = {engine::make_material("Kerb"), road};
    verge.materials = {sides};
    engine.frame();
    EXPECT_EQ(lane.materials[1]->color, (engine::Color{0.4f, 0.4f, 0.4f, 1.0f}));
    EXPECT_EQ(lane.materials[1]->main_texture, engine::texture("test forest road"));
    EXPECT_EQ(verge.material()->main_texture, engine::texture("test forest side"));
    // The kerb was given no texture and must still have none, which shows that only the shared
    // materials change.
    EXPECT_EQ(lane.materials[0]->main_texture, nullptr);
}

TEST_F(EnvirementTest, SwitchingTheEnvironmentWhileRunningShowsInTheNextFrame) {
    load(zo_EName::Forest);
    engine.run_frames(3);
    expect_forest_road();
    // Only the field changes, with no reload, so the running component has to notice it within one
    // frame. No meddler is loaded here, so the groups' states come from the dressing alone.
    manager->EnvirementName = zo_EName::Snow;
    engine.frame();
    expect_snow_road();
    EXPECT_TRUE(shown("SnowFall"));
    EXPECT_TRUE(shown("SnowScenery"));
    EXPECT_FALSE(shown("ForestScenery"));

    // The way back matters too: the snow groups were shown a frame ago and must be hidden again.
    manager->EnvirementName = zo_EName::Forest;
    engine.frame();
    expect_forest_road();
    EXPECT_FALSE(shown("SnowFall"));
    EXPECT_FALSE(shown("SnowScenery"));
    EXPECT_TRUE(shown("ForestScenery"));
}

TEST_F(EnvirementTest, SwitchedOffItSaysSoAndLeavesTheMaterialsAsTheyAre) {
    load(zo_EName::Forest, {"SnowFall"});
    // Lets the forest values reach the materials before the switch-off, so the last check has
    // something to find preserved.
    engine.run_frames(2);
    engine::LogCapture log;
    manager->set_enabled(false);
    // The line must appear during set_enabled(false) itself, as no frame has run since; the count
    // after three more frames shows it is not repeated.
    EXPECT_EQ(log.count("script was removed"), 1);
    engine.run_frames(3);
    EXPECT_EQ(log.count("script was removed"), 1);
    // The meddler still runs, and its set_active(true) now stands at the end of the frame.
    EXPECT_TRUE(shown("SnowFall")) << "nothing overrides the others any more";
    expect_forest_road();
}

}  // namespace
}  // namespace busline
