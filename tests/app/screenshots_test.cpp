// The game drawn: shots of the consent screen, the menu, the garage and a driving frame taken
// by the real program offscreen, checked for what can be checked without matching pixels:
// something is drawn, a panel shows its colour where it lies, and the verges follow the
// environment. Skipped, with a message, when no display can be opened.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/stb_image.hpp"

namespace {

using Rgb = std::array<int, 3>;

struct Shot {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    Rgb at(int x, int y) const {
        const unsigned char* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2]};
    }
    /// The mean brightness (0..255, the channels' mean) of the pixels in [x0, x1) × [y0, y1).
    double brightness(int x0, int y0, int x1, int y1) const {
        double sum = 0.0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Rgb c = at(x, y);
                sum += (c[0] + c[1] + c[2]) / 3.0;
            }
        return sum / ((x1 - x0) * (y1 - y0));
    }
    /// The share of the pixels in [x0, x1) × [y0, y1) for which `test` holds.
    template <class Test>
    double share(int x0, int y0, int x1, int y1, Test test) const {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) count += test(at(x, y)) ? 1 : 0;
        return static_cast<double>(count) / ((x1 - x0) * (y1 - y0));
    }
    /// How many different colours the shot holds, roughly: blank frames hold one or two.
    std::size_t colours() const {
        std::set<int> seen;
        for (std::size_t i = 0; i < rgba.size(); i += 4)
            seen.insert(rgba[i] / 8 << 10 | rgba[i + 1] / 8 << 5 | rgba[i + 2] / 8);
        return seen.size();
    }
};

class Screenshots : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("busline-shots-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    /// Runs the game for a shot on a fresh store; nothing when there is no display.
    std::optional<Shot> take(const std::string& name, const std::string& arguments) {
        const auto file = dir / (name + ".png");
        const auto out = dir / (name + ".txt");
        std::filesystem::create_directories(dir / name);
        const std::string command = "BUSLINE_DATA_DIR=" + (dir / name).string() + " " + BUSLINE_APP +
                                    " --screenshot " + file.string() + " --size 640x360 " + arguments + " > " +
                                    out.string() + " 2>&1";
        if (std::system(command.c_str()) != 0) {
            std::ifstream said(out);
            const std::string why((std::istreambuf_iterator<char>(said)), std::istreambuf_iterator<char>());
            if (why.find("no display") == std::string::npos) ADD_FAILURE() << command << "\n" << why;
            return std::nullopt;
        }
        Shot shot;
        int channels = 0;
        unsigned char* pixels = stbi_load(file.string().c_str(), &shot.width, &shot.height, &channels, 4);
        if (!pixels) {
            ADD_FAILURE() << "no PNG at " << file;
            return std::nullopt;
        }
        shot.rgba.assign(pixels, pixels + static_cast<std::size_t>(shot.width) * shot.height * 4);
        stbi_image_free(pixels);
        return shot;
    }

    /// The rect [x, y, width, height] the scenario runner's `dump ui` gives the widget whose path
    /// ends in `/widget`, after `steps`, on the shots' 640 x 360 screen; nothing when there is none.
    std::optional<std::array<float, 4>> widget_rect(const std::string& name, const std::string& steps,
                                                    const std::string& widget) {
        const auto scenario = dir / (name + ".scn"), dump = dir / (name + ".json");
        std::filesystem::create_directories(dir / (name + "-sim"));
        std::ofstream(scenario) << steps << "dump ui " << dump.string() << "\n";
        const std::string command = std::string(BUSLINE_SIM) + " --size 640x360 --data " +
                                    (dir / (name + "-sim")).string() + " " + scenario.string() + " > /dev/null";
        if (std::system(command.c_str()) != 0) return std::nullopt;
        std::ifstream in(dump);
        const nlohmann::json read = nlohmann::json::parse(in, nullptr, false);
        if (read.is_discarded()) return std::nullopt;
        for (const auto& w : read["widgets"]) {
            const std::string path = w["path"];
            if (path.size() > widget.size() && path.ends_with("/" + widget))
                return std::array<float, 4>{w["rect"][0], w["rect"][1], w["rect"][2], w["rect"][3]};
        }
        return std::nullopt;
    }

    /// What the shot `name` wrote to its console.
    std::string said(const std::string& name) const {
        std::ifstream in(dir / (name + ".txt"));
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path dir;
};

bool near(Rgb got, Rgb want, int tolerance) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(got[i] - want[i]) > tolerance) return false;
    return true;
}

// The panels' navy: dark, more blue than red.
bool panel_coloured(Rgb c) { return c[2] > c[0] && c[0] < 110 && c[2] < 150; }

// What opening the store says reaches the player's console: the log goes there before the
// store is opened.
TEST_F(Screenshots, ADamagedStoreIsReportedOnTheConsole) {
    std::filesystem::create_directories(dir / "damaged");
    std::ofstream(dir / "damaged" / "prefs.db") << "junk\n";
    if (!take("damaged", "--scene Menu")) GTEST_SKIP() << "no display to draw on (run under xvfb-run)";
    const std::string console = said("damaged");
    EXPECT_NE(console.find("is unreadable"), std::string::npos) << console;
    EXPECT_NE(console.find("started a fresh store"), std::string::npos) << console;
}

// A second instance of the game on one store plays on and tells the player that its progress
// will not be kept: on the console, and on screen, under the menu's buttons.
TEST_F(Screenshots, ASecondInstanceSaysOnTheMenuThatProgressWillNotBeKept) {
    const auto alone = take("alone", "--scene Menu");
    if (!alone) GTEST_SKIP() << "no display to draw on (run under xvfb-run)";
    // The first instance holds the lock beside the store, as a running game does.
    std::filesystem::create_directories(dir / "second");
    const int lock = ::open((dir / "second" / "prefs.db.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
    const auto second = take("second", "--scene Menu");
    ::close(lock);
    ASSERT_TRUE(second);
    const std::string console = said("second");
    EXPECT_NE(console.find("in use by another instance of the game"), std::string::npos) << console;

    // Between the title and the Play button: the notice's text in the second shot alone, and the
    // rest of the menu as it was.
    auto differing = [&](int y0, int y1) {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 100; x < 540; ++x) {
                const Rgb a = alone->at(x, y), b = second->at(x, y);
                count += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 60 ? 1 : 0;
            }
        return static_cast<double>(count) / ((y1 - y0) * 440);
    };
    EXPECT_GT(differing(72, 96), 0.04);
    EXPECT_LT(differing(0, 66), 0.001);
    EXPECT_LT(differing(100, 360), 0.001);
}

TEST_F(Screenshots, TheConsentScreenTheMenuAndTheGarageShowTheirPanels) {
    struct Case {
        const char* name;
        const char* arguments;
        /// The same state played by the scenario runner, whose `dump ui` says where the widget is.
        const char* steps;
        /// The widget probed, by the end of its path, and whether the theme's accent (a main
        /// button) or its navy (a panel) shows inside it, near its lower left corner (clear of
        /// a caption in its middle).
        const char* widget;
        bool accent;
    };
    for (const Case& c :
         {Case{"consent", "--scene 0 --after 0.2", "start 0\nwait 0.2\n", "PrivacyPanel", false},
          Case{"consent-accept", "--scene 0 --after 0.2", "start 0\nwait 0.2\n", "AcceptButton", true},
          Case{"menu-play", "--scene Menu --after 0.5", "start Menu\nwait 0.5\n", "PlayButton", true},
          Case{"garage-drive", "--scene Menu --tap PlayButton --tap LevelButton1 --tap LevelNextButton --after 0.5",
               "start Menu\nclick PlayButton\nwait 2\nclick LevelButton1\nclick LevelNextButton\nwait 0.5\n",
               "GarageChooseButton", true}}) {
        SCOPED_TRACE(c.name);
        const auto shot = take(c.name, c.arguments);
        if (!shot) GTEST_SKIP() << "no display to draw on (run under xvfb-run)";
        EXPECT_EQ(shot->width, 640);
        EXPECT_EQ(shot->height, 360);
        EXPECT_GT(shot->colours(), 8u) << "a blank frame";
        const auto rect = widget_rect(c.name, c.steps, c.widget);
        ASSERT_TRUE(rect) << "no widget " << c.widget << " in the dump";
        const Rgb at = shot->at(static_cast<int>((*rect)[0] + 0.1f * (*rect)[2]),
                                static_cast<int>((*rect)[1] + 0.8f * (*rect)[3]));
        if (c.accent) EXPECT_TRUE(near(at, {255, 159, 28}, 40)) << at[0] << " " << at[1] << " " << at[2];
        else EXPECT_TRUE(panel_coloured(at)) << at[0] << " " << at[1] << " " << at[2];
    }
}

TEST_F(Screenshots, ADrivingFrameShowsTheControlsAndTheGroundOfItsEnvironment) {
    const auto forest = take("forest", "--scene GamePlay --level 3 --tap OKButton --tap EngineOKButton --after 1");
    if (!forest) GTEST_SKIP() << "no display to draw on (run under xvfb-run)";
    const auto snow = take("snow", "--scene GamePlay --level 11 --tap OKButton --tap EngineOKButton --after 1");
    ASSERT_TRUE(snow);
    EXPECT_GT(forest->colours(), 16u);
    // The accelerator, bottom right, in the buttons' orange, where the layout puts it.
    const auto pedal = widget_rect("pedal", "start GamePlay\nclick OKButton\nclick EngineOKButton\nwait 1\n",
                                   "AcceleratorButton");
    ASSERT_TRUE(pedal) << "no AcceleratorButton in the dump";
    const Rgb accelerator = forest->at(static_cast<int>((*pedal)[0] + 0.5f * (*pedal)[2]),
                                       static_cast<int>((*pedal)[1] + 0.5f * (*pedal)[3]));
    EXPECT_TRUE(near(accelerator, {252, 153, 26}, 40)) << accelerator[0] << " " << accelerator[1] << " " << accelerator[2];
    // The verges beside the road: forest floor or snow. (Both levels start under the snow sky:
    // the environment component sets it whichever environment it dresses.)
    const Rgb forest_verge = forest->at(470, 200), snow_verge = snow->at(470, 200);
    EXPECT_GT(snow_verge[0] + snow_verge[1] + snow_verge[2], forest_verge[0] + forest_verge[1] + forest_verge[2] + 60);
}

// The world shots below are 640 × 360 without the controls, from the chase camera behind the bus
// at the start of level 3 (the motorway, straight ahead) or 11 (snow). The chase camera looks
// about 12 degrees down with a 60-degree field: the horizon lies 32% of the way down the frame,
// where the road meets it in the middle. The minimap takes the top-right corner (from x = 470,
// y < 110).
constexpr int horizon_row = 114;

TEST_F(Screenshots, AtTheDarkestOfTheNightTheRoadAheadIsLitUnderADarkSky) {
    const auto night = take("night", "--scene GamePlay --level 3 --tap OKButton --tap EngineOKButton --after 1 "
                                     "--hide-ui --time-of-day 0");
    if (!night) GTEST_SKIP() << "no display to draw on (run under xvfb-run)";
    // About 30 to 60 m ahead of the bus, in its lane over its roof, where the headlights fall.
    const double road = night->brightness(295, 136, 345, 150);
    const double sky = night->brightness(0, 0, 460, horizon_row - 20);
    const double verges = (night->brightness(20, 160, 200, 250) + night->brightness(440, 160, 620, 250)) / 2.0;
    // About as bright as the same road by day (the forest's grey-tinted asphalt reads near 45).
    EXPECT_GT(road, 35.0) << "the road ahead is too dark to read";
    EXPECT_LT(sky, verges) << "a night sky brighter than the ground under it";
    EXPECT_LT(sky, 60.0) << "a day sky at midnight";
}

TEST_F(Screenshots, ASnowLevelsGroundIsMostlyWhite) {
    const auto snow = take("snow_ground", "--scene GamePlay --level 11 --tap OKButton --tap EngineOKButton --after 1 "
                                          "--hide-ui --time-of-day 0.4");
    if (!snow) GTEST_SKIP() << "no display to draw on (run under xvfb-run)";
    // The lower third, road and bus included: white is bright and hardly tinted.
    const double white = snow->share(0, 240, 640, 360, [](Rgb c) {
        const int low = std::min({c[0], c[1], c[2]}), high = std::max({c[0], c[1], c[2]});
        return low > 170 && high - low < 45;
    });
    EXPECT_GT(white, 0.5);
}

TEST_F(Screenshots, TheBusSeenFromTheChaseCameraLeavesTheRoadsVanishingPointInView) {
    for (const char* level : {"3", "11"}) {
        SCOPED_TRACE(level);
        const auto shot = take(std::string("vanishing") + level,
                               std::string("--scene GamePlay --level ") + level +
                                   " --tap OKButton --tap EngineOKButton --after 1 --hide-ui");
        if (!shot) GTEST_SKIP() << "no display to draw on (run under xvfb-run)";
        // Just under the horizon in the middle the road runs on, grey: no part of the bus there.
        const double grey = shot->share(308, horizon_row + 6, 322, horizon_row + 16, [](Rgb c) {
            return std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]}) < 40;
        });
        EXPECT_GT(grey, 0.9);
    }
}

}  // namespace
