// What each level selects in the real gameplay scene, level by level, as a table.

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>
#include <climits>
#include <optional>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/render/scene_view.hpp"
#include "src/frontend/level_selection_demo.hpp"
#include "src/gameplay/game_manager_u.hpp"
#include "src/scenes/build_list.hpp"
#include "tests/support/near.hpp"

namespace busline {
namespace {

// One level's expected selections. An empty optional means the scene's own state is left alone,
// which differs from index 0.
struct Row {
    int level;
    // Counts from 0, while the objects are named from 1: group 0 is the object Level1.
    int group;
    // Empty when the bus stays where it stands at the depot.
    std::optional<int> spawn;
    // Whether the bus also takes the spawn's rotation. Level 9 has a spawn but false here, so the
    // bus moves to Spawn7 and keeps the depot's heading.
    bool rotation;
    // Empty when none of the seven mission texts is switched on.
    std::optional<int> mission;
};

// Written out again here, apart from the game's own table, so a slip in either shows.
const Row rows[] = {
    {1, 0, {}, false, {}},  {2, 1, 1, true, 0},     {3, 2, 1, true, 0},    {4, 3, 2, true, 1},
    {5, 4, 2, true, 1},     {6, 5, 4, true, 1},     {7, 6, 5, true, 2},    {8, 7, 6, true, 2},
    {9, 8, 7, false, 3},    {10, 9, 5, false, 3},   {11, 10, 6, false, 4}, {12, 11, 5, true, 4},
    {13, 12, 10, true, 4},  {14, 13, {}, false, 4}, {15, 14, {}, false, 5}, {16, 15, {}, false, 5},
    {17, 16, 12, true, 5},  {18, 17, 13, false, 5}, {19, 18, 14, true, 6}, {20, 19, 14, true, 6},
};

using test_support::near;
using test_support::on_ground;

// Holds its engine by pointer so that one test can start many fresh programs, each with an empty
// store. That matters for the tests in which the bus key must be absent.
class LevelSetupTest : public ::testing::Test {
protected:
    void SetUp() override { scenes::reset_program_state(); }
    void TearDown() override { scenes::reset_program_state(); }

    /// A fresh program playing `level` with bus `selected` (none: the key is absent).
    void play(int level, std::optional<int> selected) {
        // Shared program state is cleared before the new engine exists. The chosen bus is stored
        // before the scene loads, because the scene picks its bus as it starts. References into
        // the previous engine are dead after this call.
        scenes::reset_program_state();
        engine = std::make_unique<engine::Engine>();
        if (selected) engine->store().set("SelectedPlayer", *selected);
        engine->scenes().set_build_list(scenes::build_list());
        LevelSelectionDemo::publish_without_menu(level);
        engine->scenes().load_now("GamePlay");
        engine->frame();
    }
    engine::GameObject& find(const std::string& name) { return *engine->find(name); }
    bool shown(const std::string& name) { return find(name).active_in_scene(); }

    std::unique_ptr<engine::Engine> engine;
};

TEST_F(LevelSetupTest, EachLevelShowsItsGroupPlacesTheBusAndPicksItsMissionText) {
    for (const Row& row : rows) {
        SCOPED_TRACE("level " + std::to_string(row.level));
        // The remainder walks through buses 0 to 3 as the levels go by (level 4 takes bus 0, level
        // 5 bus 1), so placement is checked with each bus and not just the first.
        play(row.level, row.level % 4);

        // Looks at all twenty groups, so a second group left on fails as surely as a missing one.
        for (int g = 0; g < 20; ++g)
            EXPECT_EQ(find("Level" + std::to_string(g + 1)).active_self(), g == row.group) << "group " << g;

        auto& bus = *GameManagerU::instance->playerNew;
        // Where the buses stand in the scene data.
        const glm::vec3 depot = find("Depot").transform().position();
        // The expected heading both for levels without a spawn and for those that take only a
        // spawn's position.
        const glm::quat depot_turn = find("Depot").transform().rotation();
        if (row.spawn) {
            auto& spawn = find("Spawn" + std::to_string(*row.spawn)).transform();
            EXPECT_TRUE(near(on_ground(bus.transform().position()), on_ground(spawn.position()), 1e-4f));
            EXPECT_TRUE(near(bus.transform().rotation(), row.rotation ? spawn.rotation() : depot_turn));
        } else {
            EXPECT_TRUE(near(on_ground(bus.transform().position()), on_ground(depot), 1e-4f));
            EXPECT_TRUE(near(bus.transform().rotation(), depot_turn));
        }

        // Level 1 leaves the mission texts as the scene has them: all hidden.
        for (int m = 0; m < 7; ++m)
            EXPECT_EQ(find("MissionText" + std::to_string(m)).active_self(), row.mission == m) << "text " << m;

        // Level 1 shows hints 0 and 2, the other levels hint 3 in their place.
        EXPECT_EQ(find("Hint0").active_self(), row.level == 1);
        EXPECT_EQ(find("Hint2").active_self(), row.level == 1);
        EXPECT_EQ(find("Hint3").active_self(), row.level != 1);
        // Level 4 alone switches this path off.
        EXPECT_EQ(find("Path7").active_self(), row.level != 4);
        EXPECT_EQ(find("LevelNumber").get_component<engine::Text>()->text, std::to_string(row.level));
    }
}

// A missing key has to act like a stored 0. Bus 0 uses the second camera button and the other
// buses the first, and exactly one button is on.
TEST_F(LevelSetupTest, TheChosenBusIsShownAndPicksItsCameraButton) {
    struct Case {
        std::optional<int> selected;
        const char* bus;
        bool button_for_bus;
    };
    for (const Case& c : {Case{std::nullopt, "BUS", true}, Case{0, "BUS", true}, Case{1, "bus1", false},
                          Case{3, "bus3", false}}) {
        SCOPED_TRACE(c.bus);
        play(3, c.selected);
        EXPECT_EQ(GameManagerU::instance->playerNew->name(), c.bus);
        // Checks every bus, since a leftover one would stand visible in the same scene.
        for (const char* name : {"BUS", "bus1", "bus2", "bus3"})
            EXPECT_EQ(shown(name), std::string(name) == c.bus) << name;
        EXPECT_EQ(find("CameraButton1").active_self(), !c.button_for_bus);
        EXPECT_EQ(find("CameraButton2").active_self(), c.button_for_bus);
    }
}

// Valid indices are 0 to 3, so 4 is the first one past the end and -1 the last one before it. The
// integer limits catch arithmetic on the value that would overflow before the range check.
TEST_F(LevelSetupTest, AStoredBusOutsideTheListDrivesBusZeroAndSaysSoOnce) {
    for (int stored : {7, 4, -1, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(stored);
        // Opened before the scene loads, so a message written during loading is counted too.
        engine::LogCapture log;
        play(3, stored);
        // About a second of frames, so a message repeated on each frame would push the count above
        // one.
        engine->run_frames(35);
        EXPECT_EQ(GameManagerU::instance->playerNew->name(), "BUS");
        EXPECT_TRUE(shown("BUS"));
        EXPECT_EQ(log.count("stored SelectedPlayer " + std::to_string(stored) + " names no bus (0..3): bus 0 instead"), 1);
        EXPECT_EQ(engine->store().get("SelectedPlayer"), stored) << "reading leaves the stored value as it is";
    }
}

}  // namespace
}  // namespace busline

namespace busline {
namespace {

// The clock is all but stopped, as it is behind a panel, so the text can finish only if it is
// written out on real time.
TEST_F(LevelSetupTest, LevelOneWritesItsMissionOutInFiveSecondsOfRealTime) {
    play(1, std::nullopt);
    engine->clock().set_time_scale(0.000001);
    auto& hint = *find("Hint0").get_component<engine::Text>();
    // 35 frames make a second, so this is five seconds and two frames to spare.
    engine->run_frames(35 * 5 + 2);
    EXPECT_EQ(hint.text, "Pick Passengers from bus station and drop them at destination");
}

}  // namespace
}  // namespace busline

namespace busline {
namespace {

// The button goes from chase to interior to top and back to chase. The glass turns see-through for
// the interior view and solid again on leaving it.
TEST_F(LevelSetupTest, TheCameraButtonCyclesTheChosenBussCamerasAndItsGlass) {
    play(3, 2);  // bus2: its glass material is entry 1
    GameManagerU::instance->OnClickOKk();
    // 12 frames at 35 a second are 0.34 s.
    engine->run_frames(12);  // past the 0.3 s finds
    // The path names the bus because its cameras must be told apart from those of the other buses.
    auto camera = [&](const char* name) {
        return find(std::string("Buses/bus2/") + name).get_component<engine::Camera>()->enabled();
    };
    // Reads the material anew at each call, so it sees a swapped material as well as a changed
    // shader.
    auto glass_see_through = [&] {
        return find("Buses/bus2/Glass").get_component<engine::Renderer>()->materials.at(1)->shader->see_through;
    };
    auto& button = *find("CameraButton1").get_component<engine::Button>();
    // Stops the test if the button refuses the click, since the later steps count on the cycle
    // having begun.
    ASSERT_TRUE(button.click());
    EXPECT_TRUE(camera("InteriorCamera"));
    EXPECT_FALSE(camera("ChaseCamera"));
    EXPECT_TRUE(glass_see_through());
    button.click();
    EXPECT_TRUE(camera("TopCamera"));
    EXPECT_FALSE(glass_see_through());
    button.click();
    EXPECT_TRUE(camera("ChaseCamera"));
    EXPECT_FALSE(camera("InteriorCamera"));
}

}  // namespace
}  // namespace busline
