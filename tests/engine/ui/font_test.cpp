// The baked font: atlas, measuring, wrapping, glyph quads, and a missing font file.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/ui/font.hpp"

namespace {

using engine::Font;

// The tests here share one loaded font, so each only reads it; a test that loads something else
// makes a Font of its own, or later tests would see the change.
class Fonts : public ::testing::Test {
protected:
    // load returns an empty string on success and the error text otherwise, so a failure prints
    // the reason beside the package name.
    static void SetUpTestSuite() { ASSERT_EQ(font().load(Font::system_path), "") << "fonts-dejavu-core"; }
    // The static local is built on the first call, and each later call returns that same object.
    static Font& font() {
        static Font f;
        return f;
    }
};

TEST_F(Fonts, BakesADistanceFieldWithInkInsideTheOutlines) {
    const engine::FontAtlas& atlas = font().atlas();
    EXPECT_GT(atlas.width, 0);
    // The cast comes first so that the product is worked out in std::size_t rather than in int.
    EXPECT_EQ(atlas.alpha.size(), std::size_t(atlas.width) * atlas.height);
    EXPECT_GE(atlas.revision, 1);
    int inked = 0;
    // The comparison adds 0 or 1, so this counts the entries above 128.
    for (auto a : atlas.alpha) inked += a > 128;
    EXPECT_GT(inked, 1000);
}

TEST_F(Fonts, MeasureScalesWithSizeAndCountsLines) {
    const glm::vec2 at32 = font().measure("Start engine", 32);
    const glm::vec2 at64 = font().measure("Start engine", 64);
    EXPECT_GT(at32.x, 100.0f);
    EXPECT_NEAR(at64.x, 2 * at32.x, 1e-3f);
    // The height is counted in whole lines, not in ink: one line here, two for "a\nb" below, and
    // none for an empty string.
    EXPECT_FLOAT_EQ(at32.y, font().line_height(32));
    EXPECT_GT(font().measure("Start engine!", 32).x, at32.x);
    EXPECT_FLOAT_EQ(font().measure("a\nb", 32).y, 2 * font().line_height(32));
    EXPECT_EQ(font().measure("", 32), glm::vec2(0.0f));
}

TEST_F(Fonts, WrapBreaksBetweenWordsToFitTheWidth) {
    const std::string text = "Pick up the passengers at every station before the time runs out";
    const float width = 300;
    const auto lines = font().wrap(text, 28, width);
    EXPECT_GT(lines.size(), 2u);
    std::string joined;
    for (const auto& line : lines) {
        EXPECT_LE(font().measure(line, 28).x, width) << line;
        joined += (joined.empty() ? "" : " ") + line;
    }
    // Joining with single spaces gives the text back, so wrap drops the space at each break and
    // loses or reorders no word.
    EXPECT_EQ(joined, text);
    EXPECT_EQ(font().wrap("one\ntwo", 28, 1000), (std::vector<std::string>{"one", "two"}));
    // A single word wider than the limit stays whole on its own line, so a wrapped line can be
    // wider than asked.
    EXPECT_EQ(font().wrap("Supercalifragilistic", 28, 10), (std::vector<std::string>{"Supercalifragilistic"}));
}

TEST_F(Fonts, GlyphQuadsSampleTheAtlasFromThePen) {
    std::vector<engine::UiQuad> quads;
    // The pen's y is the top of the line, not the baseline: the bounds below run from 50 down to
    // 50 plus the line height, give or take the reach.
    font().append_line("Ab c", {100, 50}, 32, engine::Color{}, quads);
    ASSERT_EQ(quads.size(), 3u);  // the space has no quad
    for (const auto& q : quads) {
        EXPECT_EQ(q.texture, 1);
        EXPECT_LT(q.min.x, q.max.x);
        EXPECT_LT(q.uv_min.x, q.uv_max.x);
        EXPECT_GE(q.uv_min.x, 0.0f);
        EXPECT_LE(q.uv_max.y, 1.0f);
        // The distance field reaches a little past each outline.
        const float reach = Font::field_reach * 32 / Font::bake_size;
        // The reach is scaled from the baked size to the drawn size, 32; the further 1 is a pixel
        // of slack.
        EXPECT_GE(q.min.y, 50.0f - reach - 1);
        EXPECT_LE(q.max.y, 50.0f + font().line_height(32) + reach);
    }
    // Quads come in text order, so 0 is "A" and 2 is "c"; the space between the words draws
    // nothing but still moves the pen on.
    EXPECT_LT(quads[0].max.x, quads[2].min.x);
}

TEST_F(Fonts, LatinOneLettersHaveTheirOwnGlyphs) {
    std::vector<engine::UiQuad> e_acute, unknown;
    // The two bytes are one UTF-8 letter, so they must give one quad, not two.
    font().append_line("\xc3\xa9", {0, 0}, 32, engine::Color{}, e_acute);
    font().append_line("?", {0, 0}, 32, engine::Color{}, unknown);
    ASSERT_EQ(e_acute.size(), 1u);
    // A glyph's corner in the atlas tells which glyph was drawn, so different corners mean
    // different glyphs.
    EXPECT_NE(e_acute[0].uv_min, unknown[0].uv_min);
    std::vector<engine::UiQuad> outside;
    font().append_line("\xe2\x82\xac", {0, 0}, 32, engine::Color{}, outside);  // the euro sign
    ASSERT_EQ(outside.size(), 1u);
    EXPECT_EQ(outside[0].uv_min, unknown[0].uv_min);
}

TEST_F(Fonts, LettersTheFileLacksDrawAsAQuestionMark) {
    // A Font of its own, so that the fixture's shared one keeps its full set of letters.
    Font cut;
    ASSERT_EQ(cut.load(BUSLINE_ASCII_FONT), "");
    auto quads = [&](const char* text) {
        std::vector<engine::UiQuad> q;
        cut.append_line(text, {0, 0}, 32, engine::Color{}, q);
        return q;
    };
    const auto unknown = quads("?"), letter = quads("e");
    ASSERT_EQ(unknown.size(), 1u);
    // 'é' and the middle dot are Latin-1, which the font is baked for, but not in this file.
    for (const char* absent : {"\xc3\xa9", "\xc2\xb7"}) {
        const auto drawn = quads(absent);
        ASSERT_EQ(drawn.size(), 1u) << absent;
        EXPECT_EQ(drawn[0].uv_min, unknown[0].uv_min) << absent;
        // The width must be the question mark's too, or measured text would not match what is
        // drawn.
        EXPECT_EQ(cut.measure(absent, 32), cut.measure("?", 32)) << absent;
    }
    EXPECT_NE(letter[0].uv_min, unknown[0].uv_min);
    EXPECT_EQ(cut.measure("e e", 32), font().measure("e e", 32)) << "what the file has is as before";
}

TEST(FontFile, MissingFileIsAClearErrorAndTextDrawsAsNothing) {
    Font font;
    const std::string error = font.load("/nonexistent/Nothing.ttf");
    EXPECT_NE(error.find("/nonexistent/Nothing.ttf"), std::string::npos) << error;
    EXPECT_EQ(font.error(), error);
    EXPECT_FALSE(font.loaded());
    EXPECT_EQ(font.measure("Start", 32), glm::vec2(0.0f));
    std::vector<engine::UiQuad> quads;
    font.append_line("Start", {0, 0}, 32, engine::Color{}, quads);
    EXPECT_TRUE(quads.empty());
}

TEST(FontFile, AFileThatIsNoFontIsRefused) {
    const std::string path = ::testing::TempDir() + "not_a_font.ttf";
    // The temporary stream closes at the end of this statement, so the text is on disk before load
    // reads it.
    std::ofstream(path) << "plain text, not a TrueType file";
    Font font;
    EXPECT_NE(font.load(path), "");
    EXPECT_FALSE(font.loaded());
}

TEST(FontFile, IconsDrawBesideLettersAndWithoutTheirFontAsNothing) {
    // Font Awesome's lock, U+F023, and its star, U+F005, in UTF-8.
    const std::string lock = "\xEF\x80\xA3", star = "\xEF\x80\x85";
    Font font;
    ASSERT_EQ(font.load(Font::system_path), "");
    std::vector<engine::UiQuad> quads;
    font.append_line(lock, {0, 0}, 32, engine::Color{}, quads);
    // An icon with no font behind it is no question mark, unlike a missing letter: it draws
    // nothing and takes no width.
    EXPECT_TRUE(quads.empty());
    EXPECT_EQ(font.measure(lock, 32).x, 0.0f);
    EXPECT_NE(font.load_icons("/nonexistent/Icons.ttf", {0xF023}), "");
    EXPECT_FALSE(font.icons_loaded());
    ASSERT_EQ(font.load_icons(Font::icon_system_path, {0xF023}), "") << "fonts-font-awesome";
    EXPECT_TRUE(font.icons_loaded());
    EXPECT_EQ(font.measure(star, 32).x, 0.0f) << "only the icons asked for are baked";
    font.append_line(lock + " 12", {0, 0}, 32, engine::Color{}, quads);
    // The lock, "1" and "2". The vector was still empty before this call, as append_line adds to
    // what is there.
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_GT(quads[0].max.x - quads[0].min.x, 10.0f);
    EXPECT_LT(quads[0].max.x, quads[1].min.x);
    // The letters are as they were before the icons came.
    std::vector<engine::UiQuad> twelve;
    font.append_line("12", {0, 0}, 32, engine::Color{}, twelve);
    EXPECT_EQ(twelve[0].uv_max.x - twelve[0].uv_min.x, quads[1].uv_max.x - quads[1].uv_min.x);
}

TEST(FontFile, TheEnvironmentThenAnInstalledCopyThenTheSystemChooseTheFont) {
    const std::string copy = ::testing::TempDir() + "Installed.ttf";
    // The content is no real font: default_path picks the copy because it exists, and does not
    // load it.
    std::ofstream(copy) << "a font";
    ::setenv("BUSLINE_FONT", "/elsewhere/Other.ttf", 1);
    // The variable wins even though it names a path that does not exist, and over an installed
    // copy as well.
    EXPECT_EQ(Font::default_path(), "/elsewhere/Other.ttf");
    EXPECT_EQ(Font::default_path(copy), "/elsewhere/Other.ttf");
    ::unsetenv("BUSLINE_FONT");
    EXPECT_EQ(Font::default_path(copy), copy);
    EXPECT_EQ(Font::default_path(::testing::TempDir() + "Missing.ttf"), Font::system_path);
    EXPECT_EQ(Font::default_path(), Font::system_path);
}

}  // namespace

namespace {

/// A copy of the text font in a cache folder of its own, so that its glyphs are baked afresh.
class GlyphCache : public ::testing::Test {
protected:
    // The process id keeps test processes running at the same time out of each other's folders. It
    // is declared before font_copy, which is built from it.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("busline-glyphs-" + std::to_string(::getpid()));
    std::string font_copy = (dir / "font.ttf").string();
    std::string old_cache;

    void SetUp() override {
        std::filesystem::create_directories(dir / "cache");
        // Overwriting starts from the plain system font even if an earlier run left its copy
        // behind.
        std::filesystem::copy_file(Font::system_path, font_copy, std::filesystem::copy_options::overwrite_existing);
        // One byte more makes it a font no other test has baked.
        std::ofstream(font_copy, std::ios::app | std::ios::binary) << 'x';
        // The value is copied into a string before setenv below, which may make getenv's pointer
        // invalid.
        if (const char* old = std::getenv("XDG_CACHE_HOME")) old_cache = old;
        ::setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
    }
    void TearDown() override {
        if (old_cache.empty()) ::unsetenv("XDG_CACHE_HOME");
        else ::setenv("XDG_CACHE_HOME", old_cache.c_str(), 1);
        std::filesystem::remove_all(dir);
    }
    // Call this only after a load has made the cache folder, since directory_iterator throws when
    // the folder is absent.
    std::vector<std::filesystem::path> cached() const {
        std::vector<std::filesystem::path> files;
        for (auto& entry : std::filesystem::directory_iterator(dir / "cache" / "busline")) files.push_back(entry.path());
        return files;
    }
};

TEST_F(GlyphCache, ASecondStartReadsTheGlyphsTheFirstBaked) {
    Font baked, read;
    ASSERT_EQ(baked.load(font_copy), "");
    ASSERT_EQ(cached().size(), 1u);
    ASSERT_EQ(read.load(font_copy), "");
    EXPECT_EQ(read.atlas().alpha, baked.atlas().alpha);
    // Equal pixels alone would not show that the letters' widths came back from the cache too.
    EXPECT_EQ(read.measure("Start engine", 32), baked.measure("Start engine", 32));
}

TEST_F(GlyphCache, ADamagedCacheIsBakedAgainWithALineInTheLog) {
    Font baked;
    ASSERT_EQ(baked.load(font_copy), "");
    const auto file = cached().at(0);
    const auto size = std::filesystem::file_size(file);
    // Cut in half, cut to three bytes, and seven bytes too long. The cast gives all three the same
    // type, which the braced list needs.
    for (const auto damaged_size : {size / 2, std::uintmax_t{3}, size + 7}) {
        // Each round damages a whole file again, because the load in the round before wrote it
        // anew.
        std::filesystem::resize_file(file, damaged_size);
        std::vector<std::string> log;
        const int sink = engine::add_log_sink([&log](std::string_view line) { log.emplace_back(line); });
        Font again;
        // EXPECT rather than ASSERT, because returning here would leave the sink registered with a
        // reference to a log that is gone.
        EXPECT_EQ(again.load(font_copy), "");
        engine::remove_log_sink(sink);
        EXPECT_EQ(again.atlas().alpha, baked.atlas().alpha) << damaged_size;
        // ASSERT, because the next line reads log[0].
        ASSERT_EQ(log.size(), 1u) << damaged_size;
        EXPECT_NE(log[0].find("damaged"), std::string::npos);
        EXPECT_EQ(std::filesystem::file_size(file), size) << "written again whole";
    }
}

}  // namespace
