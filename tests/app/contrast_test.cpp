// Every text readable against what is drawn behind it: each screen is drawn by the real program
// offscreen and played by the scenario runner, whose `dump ui` says where each text stands and in
// what colour; the pixels bordering the text's box (clear of its glyphs) are what it is read
// against (for the day clock's overlay boxes, their own pill). Skipped, with a message, when no
// display can be opened.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/stb_image.hpp"

namespace {

/// The relative luminance of an sRGB colour with channels in 0..1, as the readability
/// guidelines for the web define it.
double luminance(double r, double g, double b) {
    auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

double contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

/// The contrast a text needs: 3:1 for large text (24 px, or 14 pt = 18.66 px when bold), else
/// 4.5:1. Pixels here are the layout's reference pixels, a CSS pixel on a 720-pixel-high page.
double needed_contrast(double px, bool bold) { return px >= 24.0 || (bold && px >= 18.66) ? 3.0 : 4.5; }

TEST(ContrastRule, LargeTextIs24PixelsOr14PointsBold) {
    struct Case {
        double px;
        bool bold;
        double needed;
    };
    for (const Case& c : {Case{24, false, 3.0}, Case{23.9, false, 4.5}, Case{18.66, true, 3.0}, Case{18.6, true, 4.5},
                          Case{18.66, false, 4.5}, Case{17, true, 4.5}, Case{40, true, 3.0}})
        EXPECT_EQ(needed_contrast(c.px, c.bold), c.needed) << c.px << (c.bold ? " bold" : "");
}

struct Screen {
    const char* name;
    /// The state, as the shot's options and as the runner's steps.
    const char* shot;
    const char* steps;
    /// The runner's options: the level and the time of day the shot's options name.
    const char* options;
};

// The gameplay shots wait after the taps until the briefing's and the panels' fades are over.
constexpr Screen screens[] = {
    {"consent", "--scene 0 --after 0.5", "start 0\nwait 0.5\n", ""},
    {"menu", "--scene Menu --after 0.5", "start Menu\nwait 0.5\n", ""},
    {"settings", "--scene Menu --tap SettingsButton --after 1", "start Menu\nclick SettingsButton\nwait 1\n", ""},
    {"levels", "--scene Menu --tap PlayButton --tap LevelButton1 --after 1",
     "start Menu\nclick PlayButton\nwait 2\nclick LevelButton1\nwait 1\n", ""},
    {"garage", "--scene Menu --tap PlayButton --tap LevelButton1 --tap LevelNextButton --tap GarageNextButton --after 4",
     "start Menu\nclick PlayButton\nwait 2\nclick LevelButton1\nclick LevelNextButton\nwait 2\n"
     "click GarageNextButton\nwait 4\n",
     ""},
    {"briefing", "--scene GamePlay --level 3 --after 1", "start GamePlay\nwait 1\n", "--level 3"},
    {"driving", "--scene GamePlay --level 3 --tap OKButton --tap EngineOKButton --drive 64 --after 2",
     "start GamePlay\nclick OKButton\nclick EngineOKButton\nbus speed 64\nwait 2\n", "--level 3"},
    {"midnight", "--scene GamePlay --level 3 --tap OKButton --tap EngineOKButton --after 2 --time-of-day 0",
     "start GamePlay\nclick OKButton\nclick EngineOKButton\nwait 2\n", "--level 3 --time-of-day 0"},
    {"pause", "--scene GamePlay --level 3 --tap OKButton --tap EngineOKButton --tap PauseButton --after 1",
     "start GamePlay\nclick OKButton\nclick EngineOKButton\nclick PauseButton\nwait real 1\n", "--level 3"},
    {"failed", "--scene GamePlay --level 3 --tap OKButton --tap EngineOKButton --contact GameManager,Water --after 2",
     "start GamePlay\nclick OKButton\nclick EngineOKButton\ncontact enter GameManager Water\nwait real 2\n",
     "--level 3"},
    {"complete",
     "--scene GamePlay --level 1 --tap OKButton --tap EngineOKButton --contact BUS,FirstStation --after 14.5",
     "start GamePlay\nclick OKButton\nclick EngineOKButton\ncontact enter BUS FirstStation\nwait real 14.5\n",
     "--level 1"},
};

struct Size {
    int width, height;
};
constexpr Size sizes[] = {{1280, 720}, {1688, 780}};

class Contrast : public ::testing::TestWithParam<std::tuple<Screen, Size>> {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("busline-contrast-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    /// Runs `command`; false, having said why unless there was no display, when it fails.
    bool run(const std::string& command, const std::filesystem::path& out) {
        if (std::system((command + " > " + out.string() + " 2>&1").c_str()) == 0) return true;
        std::ifstream said(out);
        const std::string why((std::istreambuf_iterator<char>(said)), std::istreambuf_iterator<char>());
        if (why.find("no display") == std::string::npos) ADD_FAILURE() << command << "\n" << why;
        else no_display = true;
        return false;
    }

    std::filesystem::path dir;
    bool no_display = false;
};

TEST_P(Contrast, EveryTextStandsOutFromWhatIsDrawnBehindIt) {
    const auto& [screen, size] = GetParam();
    const std::string name = std::string(screen.name) + "-" + std::to_string(size.width);
    const std::string at = " --size " + std::to_string(size.width) + "x" + std::to_string(size.height);
    const auto png = dir / (name + ".png"), dump = dir / (name + ".json"), scn = dir / (name + ".scn");
    std::filesystem::create_directories(dir / name);
    std::filesystem::create_directories(dir / (name + "-sim"));
    if (!run("BUSLINE_DATA_DIR=" + (dir / name).string() + " " + BUSLINE_APP + " --screenshot " +
                 png.string() + at + " " + screen.shot,
             dir / (name + ".txt"))) {
        if (no_display) GTEST_SKIP() << "no display to draw on (run under xvfb-run)";
        return;
    }
    std::ofstream(scn) << screen.steps << "dump ui " << dump.string() << "\n";
    if (!run(std::string(BUSLINE_SIM) + at + " " + screen.options + " --data " +
                 (dir / (name + "-sim")).string() + " " + scn.string(),
             dir / (name + "-sim.txt")))
        return;

    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load(png.string().c_str(), &width, &height, &channels, 3);
    ASSERT_TRUE(pixels) << "no PNG at " << png;
    const std::unique_ptr<unsigned char, void (*)(void*)> owned(pixels, stbi_image_free);
    ASSERT_EQ(width, size.width);
    ASSERT_EQ(height, size.height);
    auto pixel_luminance = [&](int x, int y) {
        const unsigned char* p = pixels + (static_cast<std::size_t>(y) * width + x) * 3;
        return luminance(p[0] / 255.0, p[1] / 255.0, p[2] / 255.0);
    };

    std::ifstream in(dump);
    const nlohmann::json read = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(read.is_discarded()) << "no dump at " << dump;
    const float scale = read["scale"];
    const auto& widgets = read["widgets"];
    int measured = 0;
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        const auto& w = widgets[i];
        if (!w.contains("text_box")) continue;
        const float x0 = w["text_box"][0], y0 = w["text_box"][1];
        const float x1 = x0 + static_cast<float>(w["text_box"][2]), y1 = y0 + static_cast<float>(w["text_box"][3]);
        // A text under a dialog or a cover drawn after it is not seen.
        const bool covered = std::any_of(widgets.begin() + static_cast<std::ptrdiff_t>(i) + 1, widgets.end(),
                                         [&](const nlohmann::json& over) {
                                             if (!over["modal"]) return false;
                                             const float ox = over["rect"][0], oy = over["rect"][1];
                                             return ox <= x0 && oy <= y0 &&
                                                    ox + static_cast<float>(over["rect"][2]) >= x1 &&
                                                    oy + static_cast<float>(over["rect"][3]) >= y1;
                                         });
        if (covered) continue;
        const double text = luminance(w["text_color"][0], w["text_color"][1], w["text_color"][2]);
        // A ring a few pixels out from the box: what the letters are read against. An overlay box's
        // text is read against the box's own pill, which it nearly fills: the ring keeps within it.
        const int gap = std::max(2, static_cast<int>(scale * 2)), band = std::max(2, static_cast<int>(scale * 3));
        const bool on_own_pill = w["kind"] == "overlay";
        const float rx0 = w["rect"][0], ry0 = w["rect"][1];
        const float rx1 = rx0 + static_cast<float>(w["rect"][2]), ry1 = ry0 + static_cast<float>(w["rect"][3]);
        std::vector<double> ratios;
        for (int y = static_cast<int>(y0) - gap - band; y <= static_cast<int>(y1) + gap + band; ++y)
            for (int x = static_cast<int>(x0) - gap - band; x <= static_cast<int>(x1) + gap + band; ++x) {
                const bool inside = x >= x0 - gap && x <= x1 + gap && y >= y0 - gap && y <= y1 + gap;
                const bool off_pill = on_own_pill && (x < rx0 || x >= rx1 || y < ry0 || y >= ry1);
                if (inside || off_pill || x < 0 || y < 0 || x >= width || y >= height) continue;
                ratios.push_back(contrast(text, pixel_luminance(x, y)));
            }
        if (ratios.empty()) continue;
        ++measured;
        // Four fifths of the ring at least as far apart from the text as it must be.
        std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 5, ratios.end());
        const double ratio = ratios[ratios.size() / 5];
        // The game draws one face, DejaVu Sans, in its regular weight.
        const double needed = needed_contrast(static_cast<float>(w["font_px"]) / scale, false);
        const std::string path = w["path"], words = w["text"];
        EXPECT_GE(ratio, needed) << path << " \"" << words << "\"";
    }
    EXPECT_GT(measured, 0) << "no text measured";
}

INSTANTIATE_TEST_SUITE_P(Screens, Contrast, ::testing::Combine(::testing::ValuesIn(screens), ::testing::ValuesIn(sizes)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::to_string(std::get<1>(info.param).width) + "x" +
                                    std::to_string(std::get<1>(info.param).height);
                         });

}  // namespace
