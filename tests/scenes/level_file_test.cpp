// The levels file: the shipped one loads and passes its checks, each kind of broken file is refused
// with its file, place and reason, the gameplay scene holds what the file says, and docs/levels.md
// gives each level's length as the file has it.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/physics/collider.hpp"
#include "src/route/end_stand.hpp"
#include "src/route/passenger_trigger.hpp"
#include "src/route/pickup_points.hpp"
#include "src/scenes/level_file.hpp"
#include "src/scenes/route_plan.hpp"
#include "src/scenes/scene_kit.hpp"
#include "tests/gameplay/gameplay_fixture.hpp"
#include "tests/support/near.hpp"
#include "tests/support/scoped_env.hpp"

namespace busline {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using scenes::LevelFile;
using test_support::near;
using test_support::on_ground;

// Built from the source tree's path set at build time, so the tests find the file from any working
// directory.
const fs::path shipped = fs::path(BUSLINE_SOURCE_DIR) / "assets" / "levels.json";

// Parses the shipped file without the loader, so a test can spoil the document before the loader
// sees it. Each call reads the file again, so one case's edit never reaches the next.
json shipped_json() {
    std::ifstream in(shipped);
    return json::parse(in);
}

/// A fresh folder, removed with everything in it afterwards.
class TempDir {
public:
    TempDir() {
        // mkdtemp overwrites the six X's in place, so it needs a writable string. If it fails,
        // path stays empty.
        std::string pattern = (fs::temp_directory_path() / "busline-levels-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~TempDir() { fs::remove_all(path); }
    // The file always has the same name, so a second write in one folder replaces the first. The
    // stream is a temporary that is flushed and closed at the end of its statement, so the text is
    // complete on disk before the path is returned.
    fs::path write(const std::string& text) const {
        const fs::path file = path / "levels.json";
        std::ofstream(file) << text;
        return file;
    }

    fs::path path;
};

/// The name of the `index`th object of a kind, as the scene numbers them.
std::string numbered(const std::string& name, std::size_t index) {
    // The first object has the bare name and numbering starts at 2: index 0 of "SecondStation"
    // gives "SecondStation", index 1 gives "SecondStation2".
    return index == 0 ? name : name + std::to_string(index + 1);
}

// The place on the ground `at` metres along the level's route. The tests compare scene positions
// with it, since the file gives stations, stands and zones as distances and not as points.
glm::vec3 along(const scenes::Level& level, float at) {
    return world::on_ground(world::spot_along(level.route, at).point);
}

TEST(LevelFile, TheShippedFileLoadsAndPassesItsChecks) {
    const auto loaded = scenes::load_level_file(shipped);
    ASSERT_TRUE(loaded.file) << loaded.error;
    const LevelFile& file = *loaded.file;
    EXPECT_EQ(file.spawn_points.size(), 15u);
    ASSERT_EQ(file.levels.size(), 20u);
    // level() takes the level's number, from 1, while the levels vector counts from 0. Level 1 is
    // the one without a stand, which the tests below have to allow for.
    EXPECT_EQ(file.level(1)->stations.size(), 1u);
    EXPECT_FALSE(file.level(1)->stand);
    EXPECT_TRUE(file.level(4)->path7);
    // Each level has a world of its own.
    std::set<std::uint32_t> seeds;
    // A set drops duplicates, so its size equals the number of levels only when no two seeds are
    // the same.
    for (const scenes::Level& level : file.levels) seeds.insert(level.seed);
    EXPECT_EQ(seeds.size(), file.levels.size());
    // Well within a tank (280 s of driving) at the autopilot's target speeds.
    for (const scenes::Level& level : file.levels) {
        double seconds = 0.0;
        // The leg from point i-1 to point i is driven at speed i-1, and dividing by 3.6 turns km/h
        // into m/s: 100 m at 36 km/h is 10 m/s, so 10 s. Waiting at stops and braking are not
        // counted, which is why the limit is 180 s and not the tank's 280.
        for (std::size_t i = 1; i < level.route.size(); ++i)
            seconds += glm::distance(level.route[i - 1], level.route[i]) / (level.speed_kmh[i - 1] / 3.6);
        EXPECT_LT(seconds, 180.0) << "level " << level.number;
    }
}

TEST(LevelFile, ASyntaxErrorGivesTheFileLineAndColumn) {
    TempDir dir;
    // On the third line the stray brace follows two spaces, the quoted key, the colon, a space,
    // the bracket and another space, which puts it in column 15.
    const fs::path file = dir.write("{\n  \"depot\": {\"position\": [30, 0, -2], \"yaw\": 90},\n  \"levels\": [ }\n");
    const auto loaded = scenes::load_level_file(file);
    EXPECT_FALSE(loaded.file);
    // rfind with position 0 can only match at the start, so this checks that the message begins
    // with the file, line and column.
    EXPECT_EQ(loaded.error.rfind(file.string() + ":3:15: syntax error", 0), 0u) << loaded.error;
}

TEST(LevelFile, ABrokenFileIsRefusedWithItsPlaceAndReason) {
    struct Broken {
        const char* what;
        std::function<void(json&)> edit;
        const char* says;
    };
    // Each edit makes one change to a good document. The indices in the messages count from 0, so
    // levels[2] is level 3, and each text starts with the colon that follows the file's path.
    const Broken cases[] = {
        {"a missing field", [](json& d) { d["levels"][2]["route"].erase("speed_kmh"); },
         ": levels[2].route.speed_kmh: missing"},
        {"a wrong type", [](json& d) { d["levels"][5]["stations"][0]["at"] = "far"; },
         ": levels[5].stations[0].at: should be a number, not string"},
        {"19 levels", [](json& d) { d["levels"].erase(19); }, ": levels: has 19 levels, not 20"},
        {"no seed", [](json& d) { d["levels"][8].erase("seed"); }, ": levels[8].seed: missing"},
        {"a negative seed", [](json& d) { d["levels"][8]["seed"] = -4; },
         ": levels[8].seed: -4 is not from 0 to 2147483647"},
        {"an unknown tag", [](json& d) { d["levels"][6]["zones"][0]["tag"] = "speedlimit"; },
         ": levels[6].zones[0].tag: \"speedlimit\" is not a zone's tag"},
        {"a station beyond the route", [](json& d) { d["levels"][3]["stations"][1]["at"] = 99999; },
         ": levels[3].stations[1].at: 99999 m lies beyond the route's end"},
        {"a hazard on the lane", [](json& d) { d["levels"][2]["hazards"][0]["offset"] = 3; },
         ": levels[2].hazards[0].offset: 3 m puts it on the road"},
        {"a route not starting at its spawn point",
         [](json& d) {
             // Level 5's first point goes to 380 while its spawn point is at 420 with the same
             // first coordinate, hence the 40 m in the message.
             d["levels"][4]["route"]["points"][0] = {148, 380};
         },
         ": levels[4].route.points[0]: (148, 380) is 40 m from where the bus starts in level 5: spawn point 2 at (148, "
         "420)"},
        {"level 1 with a stand",
         [](json& d) {
             d["levels"][0]["stand"] = {{"at", 200}};
         },
         ": levels[0].stand: level 1 ends at its station and has no stand"},
        {"a route off the roads", [](json& d) { d["levels"][2]["route"]["points"][2] = {800, 315}; },
         ": levels[2].route: leaves the roads 88 m along it, at (758.5, 286.7)"},
        {"a speed out of range", [](json& d) { d["levels"][7]["route"]["speed_kmh"][0] = 130; },
         ": levels[7].route.speed_kmh[0]: 130 km/h is outside 5..110"},
        {"traffic on the route",
         [](json& d) {
             // Replaces the whole loop with a triangle that touches level 3's route, so the
             // reported distance is 0 m.
             d["levels"][2]["traffic"][0]["points"] = {{756, 300}, {756, 400}, {740, 350}};
         },
         ": levels[2].traffic[0].points: the loop comes within 0 m of the route"},
    };
    TempDir dir;
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh document for each case; otherwise the faults would pile up and a case could pass
        // on an earlier one's message.
        json doc = shipped_json();
        c.edit(doc);
        const fs::path file = dir.write(doc.dump(2));
        const auto loaded = scenes::load_level_file(file);
        EXPECT_FALSE(loaded.file);
        EXPECT_EQ(loaded.error.rfind(file.string(), 0), 0u) << loaded.error;
        // The reason may stand anywhere in the message, because one edit can break more than one
        // rule.
        EXPECT_NE(loaded.error.find(c.says), std::string::npos) << loaded.error;
    }
}

// Files the reader once answered unclearly: a library text without a place, a wrapped number,
// a folder read as an empty file, a line for every repeated fault.
TEST(LevelFile, UnusualFaultsGetAClearMessage) {
    // Declared before the cases, because their lambdas hold it by reference and write into it when
    // they run.
    TempDir dir;
    struct Unusual {
        const char* what;
        // These cases make a path and not an edited document, because a folder or a number beyond
        // a double cannot be expressed as a json value.
        std::function<fs::path()> make;
        const char* says;
    };
    const Unusual cases[] = {
        {"a number too large for a double",
         [&] {
             json doc = shipped_json();
             // A placeholder that is itself a valid seed. A double ends near 1.8e308, so 1e309
             // cannot be stored in the document and has to be put into the dumped text in place of
             // these nine digits. The placeholder must not occur earlier in the file, since the
             // first match is replaced.
             doc["levels"][8]["seed"] = 987654321;
             std::string text = doc.dump(2);
             text.replace(text.find("987654321"), 9, "1e309");
             return dir.write(text);
         },
         ": the number 1e309 is too large"},
        {"a level number above the signed range",
         [&] {
             json doc = shipped_json();
             // This is 2^64 - 1, which would turn into -1 if it passed through a signed 64-bit
             // number. The message must show it as written.
             doc["levels"][3]["level"] = 18446744073709551615ull;
             return dir.write(doc.dump(2));
         },
         ": levels[3].level: 18446744073709551615 is not from 1 to 20"},
        {"a folder in the file's place",
         [&] {
             fs::remove_all(dir.path / "folder.json");
             fs::create_directory(dir.path / "folder.json");
             return dir.path / "folder.json";
         },
         ": is a folder, not a levels file"},
    };
    for (const Unusual& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = c.make();
        const auto loaded = scenes::load_level_file(file);
        EXPECT_FALSE(loaded.file);
        EXPECT_EQ(loaded.error.rfind(file.string(), 0), 0u) << loaded.error;
        EXPECT_NE(loaded.error.find(c.says), std::string::npos) << loaded.error;
    }

    // Thousands of faults of one kind: the first few, and a count of the rest.
    struct Many {
        const char* what;
        std::function<void(json&)> spoil;
        const char* says;
    };
    const Many many[] = {
        {"stations at no place",
         [](json& doc) {
             // The expected count of 4990 follows from ten faults being listed: 5000 - 10.
             for (int i = 0; i < 5000; ++i) doc["levels"][2]["stations"].push_back({{"at", "far"}});
         },
         "and 4990 more faults like these"},
        {"a route point repeated",
         [](json& doc) {
             json& points = doc["levels"][2]["route"]["points"];
             // Copied by value, because push_back may move the array's storage and leave a
             // reference to its last point dangling.
             const json last = points.back();
             for (int i = 0; i < 5000; ++i) points.push_back(last);
         },
         "repeats the point before it"},
    };
    for (const Many& m : many) {
        SCOPED_TRACE(m.what);
        json doc = shipped_json();
        m.spoil(doc);
        const auto loaded = scenes::load_level_file(dir.write(doc.dump()));
        EXPECT_FALSE(loaded.file);
        // Ten faults and the line with the count make eleven lines, so ten line breaks. The
        // printed text is cut to 2000 characters so that a failure here does not flood the log.
        EXPECT_LE(std::count(loaded.error.begin(), loaded.error.end(), '\n'), 10) << loaded.error.substr(0, 2000);
        EXPECT_NE(loaded.error.find(m.says), std::string::npos) << loaded.error.substr(0, 2000);
        EXPECT_NE(loaded.error.find("more faults like these"), std::string::npos) << loaded.error.substr(0, 2000);
    }
}

TEST(LevelFile, EveryShippedRouteCanBeDrivenThroughItsWorld) {
    const auto loaded = scenes::load_level_file(shipped);
    ASSERT_TRUE(loaded.file) << loaded.error;
    // Each returned text is one blocked place. ADD_FAILURE does not stop the test, so a single run
    // lists them all.
    for (const std::string& fault : scenes::blocked_routes(*loaded.file)) ADD_FAILURE() << fault;
}

TEST(LevelFile, ARouteThroughATownBlockIsFoundWithItsLevelAndPlace) {
    const auto loaded = scenes::load_level_file(shipped);
    ASSERT_TRUE(loaded.file) << loaded.error;
    // The route is changed on a copy after loading, so the loader's own route checks do not run on
    // it and blocked_routes alone has to find the fault.
    LevelFile file = *loaded.file;
    // Level 1 cut straight across the corner block from the depot to its station.
    std::vector<glm::vec2>& route = file.levels[0].route;
    // The braces copy both points before the vector is assigned, so reading from the route while
    // replacing it works. Two points leave a single leg, which is why the message must say point 0
    // to 1.
    route = {route.front(), route.back()};
    const std::vector<std::string> faults = scenes::blocked_routes(file);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].rfind("level 1, route point 0 to 1: at (", 0), 0u) << faults[0];
    EXPECT_NE(faults[0].find("runs into a solid"), std::string::npos) << faults[0];
}

class LevelScene : public GameplayScene {};

TEST_F(LevelScene, EachLevelGroupHoldsWhatTheFileSays) {
    const LevelFile& file = *scenes::default_level_file().file;
    // A level added here must have a stand, because the stand's distance is read below without a
    // check. That rules out level 1.
    for (int k : {2, 10, 19}) {
        SCOPED_TRACE("level " + std::to_string(k));
        play(k);
        engine.frame();  // the stops start
        const scenes::Level& level = *file.level(k);
        auto& group = find(("Level" + std::to_string(k)).c_str());
        EXPECT_TRUE(group.active_in_scene());

        // The autopilot's plan starts where the bus does.
        const auto* plan = group.find_child("Route")->get_component<RoutePlan>();
        ASSERT_NE(plan, nullptr);
        EXPECT_TRUE(near(plan->points.front(), on_ground(GameManagerU::instance->playerNew->transform().position())));
        EXPECT_EQ(plan->speed_kmh, level.speed_kmh);
        EXPECT_NEAR(plan->length(), world::polyline_length(level.route), 0.01f);

        // The stations, on the route, each with this level's waiting passengers. A station's
        // volume lies 4.7 m past its spot, where the held bus's door meets them.
        for (std::size_t i = 0; i < level.stations.size(); ++i) {
            auto& station = *group.find_child(numbered(level.prefix + "Station", i));
            EXPECT_EQ(station.tag(), level.stations[i].tag);
            EXPECT_TRUE(near(station.transform().position(), along(level, level.stations[i].at + 4.7f)));
            // The children hold one group of passengers per level, counted from 0, so level 10
            // uses child 9.
            const auto& waiting = station.get_component<pickupPoints>()->StandPasengers->child(k - 1);
            EXPECT_TRUE(waiting.active_self());
            EXPECT_GT(waiting.child_count(), 0u);
        }
        auto& stand = *group.find_child(level.prefix + "DropOffStand");
        EXPECT_NE(stand.get_component<EndStand>(), nullptr);
        EXPECT_TRUE(near(stand.transform().position(), along(level, *level.stand)));

        // The zones, tagged as the file says, where it says.
        std::map<std::string, std::size_t> seen;
        for (const auto& zone : level.zones) {
            const std::string name =
                numbered(level.prefix + std::string(scenes::zone_kind(zone.tag)->name), seen[zone.tag]++);
            const engine::GameObject* volume = group.find_child(name);
            ASSERT_NE(volume, nullptr) << name;
            EXPECT_EQ(volume->tag(), zone.tag) << name;
            EXPECT_TRUE(near(volume->transform().position(), along(level, zone.at))) << name;
        }
        // An entry exists only for a tag that occurred above, so this asks whether the level has a
        // toll plaza. The trigger must then hold this level's own barrier.
        if (seen.count("tollplaza")) {
            EXPECT_EQ(PassengerTrigger::instance->TollPlaza.get(), engine.find(level.prefix + "TollBarrier"));
        }
        // Several levels are played in one test, so the state kept outside the scene is reset
        // before the next one.
        scenes::reset_program_state();
    }
}

/// Notes the name of every volume its object comes into.
struct Passed : engine::Component {
    // In order of entry and with repeats kept, so a volume entered twice shows up twice.
    std::vector<std::string> names;
    void on_trigger_enter(engine::Collider& other) override { names.push_back(other.game_object().name()); }
};

TEST_F(LevelScene, ABusKeepingToEachRouteMeetsItsStopsAndZonesInOrderAndNothingBesideIt) {
    const LevelFile& file = *scenes::default_level_file().file;
    for (const scenes::Level& level : file.levels) {
        SCOPED_TRACE("level " + std::to_string(level.number));
        play(level.number);
        // What lies on the route, in route order, and what lies beside it.
        std::vector<std::pair<float, std::string>> on_route;
        std::set<std::string> beside;
        std::map<std::string, std::size_t> seen;
        for (std::size_t i = 0; i < level.stations.size(); ++i)
            on_route.emplace_back(level.stations[i].at, numbered(level.prefix + "Station", i));
        // Level 1 has no stand and gets -1, which the filter on at >= 0 below takes out again.
        on_route.emplace_back(level.stand.value_or(-1.0f), level.prefix + "DropOffStand");
        for (const auto& zone : level.zones)
            on_route.emplace_back(
                zone.at, numbered(level.prefix + std::string(scenes::zone_kind(zone.tag)->name), seen[zone.tag]++));
        // The hazards go on with the zones' counters, so numbering runs per tag across both lists.
        for (const auto& hazard : level.hazards)
            beside.insert(
                numbered(level.prefix + std::string(scenes::hazard_kind(hazard.tag)->name), seen[hazard.tag]++));
        // Pairs sort by distance first, which gives the order in which the bus should meet them.
        std::sort(on_route.begin(), on_route.end());
        std::vector<std::string> expected;
        for (auto& [at, name] : on_route)
            if (at >= 0.0f) expected.push_back(name);

        // Down the lane 2 m a frame, facing along it: much faster than the autopilot ever drives, and
        // still far less than the 10 m of the bus plus the 3 m of the thinnest volume.
        auto& bus = *GameManagerU::instance->playerNew;
        auto& passed = bus.add_component<Passed>();
        const float length = world::polyline_length(level.route);
        // With 10 m of bus and 3 m of volume the two overlap for about 13 m, so at 2 m a step each
        // volume on the lane is touched in at least six frames. Steps of 2 are exact in a float,
        // so the distance does not drift.
        for (float at = 0.0f; at <= length; at += 2.0f) {
            const world::LineSpot spot = world::spot_along(level.route, at);
            bus.transform().set_position(world::on_ground(spot.point));
            // Without the turn the bus would keep its starting heading, and after a bend its
            // length would lie across the lane and reach volumes beside it.
            bus.transform().set_rotation(
                glm::angleAxis(glm::radians(world::yaw_of(spot.direction)), glm::vec3(0, 1, 0)));
            engine.frame();
        }
        std::vector<std::string> met;
        for (const std::string& name : passed.names) {
            EXPECT_FALSE(beside.count(name)) << name;
            // Volumes that belong to neither list are passed over. The comparison below then fails
            // on a missing stop, a wrong order or a second entry.
            if (std::find(expected.begin(), expected.end(), name) != expected.end()) met.push_back(name);
        }
        EXPECT_EQ(met, expected);
        scenes::reset_program_state();
    }
}

TEST_F(LevelScene, TheSceneIsBuiltFromTheFileInItsOptions) {
    json doc = shipped_json();
    // Level 2's stand is moved to 500 m. The edited file still has to pass the loader's checks
    // before the scene can use it.
    doc["levels"][1]["stand"]["at"] = 500;
    TempDir dir;
    const auto loaded = scenes::load_level_file(dir.write(doc.dump()));
    ASSERT_TRUE(loaded.file) << loaded.error;
    scenes::Options options;
    options.levels = loaded.file;
    // Must come before play(), because the scene is built from the list when it is loaded.
    engine.scenes().set_build_list(scenes::build_list(options));
    play(2);
    EXPECT_TRUE(near(find("SecondDropOffStand").transform().position(), along(*loaded.file->level(2), 500.0f)));
}

TEST_F(LevelScene, ABrokenDefaultFileIsASceneDataErrorWithTheLoadersMessage) {
    TempDir dir;
    const fs::path file = dir.write("{\"depot\": }");
    // The default levels file is looked up in the folder this variable names, so the broken file
    // must be called levels.json, as TempDir::write names it.
    test_support::ScopedEnv assets("BUSLINE_ASSETS_DIR", dir.path.c_str());
    LevelSelectionDemo::publish_without_menu(1);
    try {
        engine.scenes().load_now("GamePlay");
        // Reached only if the load did not throw.
        ADD_FAILURE() << "the scene was built";
    } catch (const scenes::SceneDataError& e) {
        EXPECT_NE(std::string(e.what()).find(file.string() + ":1:11: syntax error"), std::string::npos) << e.what();
    }
}

TEST(LevelsDoc, EachDocumentedLengthIsTheFilesToTheNearestTenMetres) {
    // The table's rows: "| level | route | length m | on the way |".
    std::ifstream in(fs::path(BUSLINE_SOURCE_DIR) / "docs" / "levels.md");
    std::map<int, long> documented;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> cells;
        // Takes the text between each pair of bars, and the closing bar opens the next cell. "| 4
        // | depot | 1230 m | toll |" gives four cells with their spaces kept; text outside the
        // outer bars is dropped.
        for (std::size_t bar = line.find('|'); bar != std::string::npos;) {
            const std::size_t next = line.find('|', bar + 1);
            if (next == std::string::npos) break;
            cells.push_back(line.substr(bar + 1, next - bar - 1));
            bar = next;
        }
        // Skips prose and the dashed separator row. The spaces around the unit are part of the
        // test, so " 1230 m " passes.
        if (cells.size() != 4 || cells[2].size() < 4 || cells[2].substr(cells[2].size() - 3) != " m ") continue;
        char* end = nullptr;
        const long level = std::strtol(cells[0].c_str(), &end, 10);
        // A heading such as " length m " gets past the check above, but its first cell is no
        // number, so strtol gives 0 and the row is dropped. The space after the digits rejects a
        // cell like "4a".
        if (level > 0 && *end == ' ') documented[static_cast<int>(level)] = std::strtol(cells[2].c_str(), nullptr, 10);
    }
    const auto loaded = scenes::load_level_file(shipped);
    ASSERT_TRUE(loaded.file) << loaded.error;
    // Also catches a row lost in parsing, for which the lookup below would quietly insert a length
    // of 0.
    ASSERT_EQ(documented.size(), 20u);
    // Dividing by 10, rounding and multiplying back gives the nearest ten: 1234 m becomes 123.4,
    // then 123, then 1230. Halves round up, so 1235 m becomes 1240.
    for (const scenes::Level& level : loaded.file->levels)
        EXPECT_EQ(documented[level.number], 10 * std::lround(world::polyline_length(level.route) / 10.0f))
            << "level " << level.number;
}

}  // namespace
}  // namespace busline
