// The game drawn: shots of the consent screen, the menu, the garage and a driving frame taken
// by the real program offscreen, checked for what can be checked without matching pixels:
// something is drawn, a panel shows its colour where it lies, and the verges follow the
// environment. Skipped, with a message, when no display can be opened.

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace {

using Rgb = std::array<int, 3>;

struct Shot {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    Rgb at(int x, int y) const {
        const unsigned char* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2]};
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

    std::filesystem::path dir;
};

bool near(Rgb got, Rgb want, int tolerance) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(got[i] - want[i]) > tolerance) return false;
    return true;
}

// The panels' translucent navy over whatever lies behind: dark, more blue than red.
bool panel_coloured(Rgb c) { return c[2] > c[0] && c[0] < 110 && c[2] < 150; }

TEST_F(Screenshots, TheConsentScreenTheMenuAndTheGarageShowTheirPanels) {
    struct Case {
        const char* name;
        const char* arguments;
    };
    for (const Case& c : {Case{"consent", "--scene 0 --after 0.2"}, Case{"menu", "--scene Menu --after 0.5"},
                          Case{"garage", "--scene Menu --tap PlayButton --tap LevelButton1 --tap LevelNextButton "
                                         "--after 0.5"}}) {
        SCOPED_TRACE(c.name);
        const auto shot = take(c.name, c.arguments);
        if (!shot) GTEST_SKIP() << "no display to draw on (run under xvfb-run)";
        EXPECT_EQ(shot->width, 640);
        EXPECT_EQ(shot->height, 360);
        EXPECT_GT(shot->colours(), 8u) << "a blank frame";
        // The bottom-left corner holds no widget: the panel itself shows there.
        EXPECT_TRUE(panel_coloured(shot->at(10, 350)));
    }
}

TEST_F(Screenshots, ADrivingFrameShowsTheControlsAndTheGroundOfItsEnvironment) {
    const auto forest = take("forest", "--scene GamePlay --level 3 --tap OKButton --tap EngineOKButton --after 1");
    if (!forest) GTEST_SKIP() << "no display to draw on (run under xvfb-run)";
    const auto snow = take("snow", "--scene GamePlay --level 11 --tap OKButton --tap EngineOKButton --after 1");
    ASSERT_TRUE(snow);
    EXPECT_GT(forest->colours(), 16u);
    // The accelerator, bottom right, in the buttons' orange.
    EXPECT_TRUE(near(forest->at(595, 290), {252, 153, 26}, 40));
    // The verges beside the road: forest floor or snow. (Both levels start under the snow sky:
    // the environment component sets it whichever environment it dresses.)
    const Rgb forest_verge = forest->at(470, 200), snow_verge = snow->at(470, 200);
    EXPECT_GT(snow_verge[0] + snow_verge[1] + snow_verge[2], forest_verge[0] + forest_verge[1] + forest_verge[2] + 60);
}

}  // namespace
