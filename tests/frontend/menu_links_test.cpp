// The menu's platform requests: links go to the system's opener as one argument, with no shell
// in between, or are recorded; quitting is a request the frame loop reads.

#include <gtest/gtest.h>

#include "engine/core/log.hpp"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "src/platform/links.hpp"
#include "src/scenes/build_list.hpp"

namespace busline {
namespace {

namespace fs = std::filesystem;

// Gives each test a directory of its own for the opener script and what it writes. Recording is
// not turned on here, so open_link starts the opener unless a test asks for recording itself.
class LinksTest : public ::testing::Test {
protected:
    void SetUp() override {
        scenes::reset_program_state();
        // mkdtemp replaces the six X in place, so it needs a writable string, and `dir` takes the
        // finished name afterwards.
        std::string pattern = (fs::temp_directory_path() / "busline-links-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        record_platform_requests(false);
        // The opener is a program-wide setting; left alone, it would point the next test at a
        // script in a removed directory.
        set_link_opener("xdg-open");
        scenes::reset_program_state();
        std::error_code ignored;
        // This overload reports through the error code instead of throwing, so a failed cleanup
        // does not fail the test.
        fs::remove_all(dir, ignored);
    }

    /// A stand-in opener that writes its argument count and each argument to `args`.
    fs::path write_opener(const std::string& extra = "") {
        const fs::path script = dir / "opener";
        // The temporary stream closes at the end of this statement, so the script is complete
        // before it is run. The script collects its output in "args.tmp" and renames it at the
        // end, so once "args" exists it is whole.
        std::ofstream(script) << "#!/bin/sh\n"
                              << extra << "\n"
                              << "out=\"$(dirname \"$0\")/args\"\n"
                              << "printf '%s\\n' \"$#\" > \"$out.tmp\"\n"
                              << "for a in \"$@\"; do printf '[%s]\\n' \"$a\" >> \"$out.tmp\"; done\n"
                              << "mv \"$out.tmp\" \"$out\"\n";
        fs::permissions(script, fs::perms::owner_all);
        return script;
    }
    /// What the opener wrote, once it has; empty after 10 s.
    std::string opener_output() {
        const fs::path args = dir / "args";
        // Looks up to 1000 times at 10 ms intervals, which makes the 10 s, and stops as soon as
        // the file is there.
        for (int i = 0; i < 1000 && !fs::exists(args); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(args);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir;
};

TEST_F(LinksTest, TheStorePageIsThePrefixFollowedByTheApplicationsIdentifier) {
    EXPECT_EQ(application_identifier(), "com.buslinegames.busline");
    EXPECT_EQ(std::string(app_identity::store_page_prefix) + application_identifier(),
              "https://play.google.com/store/apps/details?id=com.buslinegames.busline");
    EXPECT_EQ(std::string(app_identity::developer_page),
              "https://play.google.com/store/apps/developer?id=Busline+Games");
}

TEST_F(LinksTest, RecordingWritesTheLinksDownInOrder) {
    record_platform_requests(true);
    open_link("https://example.org/one");
    open_link("https://example.org/two");
    EXPECT_EQ(recorded_links(), (std::vector<std::string>{"https://example.org/one", "https://example.org/two"}));
    clear_platform_requests();
    EXPECT_TRUE(recorded_links().empty());
}

TEST_F(LinksTest, TheOpenerGetsTheLinkAsItsOneArgumentWithNoShellReadingIt) {
    set_link_opener(write_opener().string());
    // A shell reading this link would split it at the space or act on the semicolon, the
    // substitutions or the pipe, creating one of the three files. The count of 1 and the unchanged
    // text show that it arrived whole.
    const std::string link =
        "https://example.org/a b?x=1&y='2'; touch " + (dir / "injected").string() + " $(touch " +
        (dir / "injected2").string() + ") `id` | cat > " + (dir / "piped").string();
    open_link(link);
    EXPECT_EQ(opener_output(), "1\n[" + link + "]\n");
    EXPECT_FALSE(fs::exists(dir / "injected"));
    EXPECT_FALSE(fs::exists(dir / "injected2"));
    EXPECT_FALSE(fs::exists(dir / "piped"));
    EXPECT_TRUE(recorded_links().empty());
}

TEST_F(LinksTest, OpeningDoesNotWaitForTheOpener) {
    // The opener waits until the test lets it go: had opening waited for it, it would never return.
    const fs::path go = dir / "go";
    set_link_opener(write_opener("while [ ! -e \"" + go.string() + "\" ]; do sleep 0.01; done").string());
    open_link("https://example.org/slow");
    EXPECT_FALSE(fs::exists(dir / "args"));
    std::ofstream(go) << "go";
    EXPECT_EQ(opener_output(), "1\n[https://example.org/slow]\n");
}

TEST_F(LinksTest, AMissingOpenerIsNoFaultOfTheGame) {
    set_link_opener((dir / "no-such-opener").string());
    engine::LogCapture log;
    open_link("https://example.org/");
    // Nothing to tell and nothing left over: the desktop had no opener, the game goes on.
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(recorded_links().empty());
}

TEST_F(LinksTest, QuittingIsARequestCountedUntilCleared) {
    EXPECT_FALSE(quit_requested());
    request_quit();
    // Requests add up instead of merging, so two calls count as 2 until the reset.
    request_quit();
    EXPECT_TRUE(quit_requested());
    EXPECT_EQ(quit_requests(), 2);
    scenes::reset_program_state();
    EXPECT_FALSE(quit_requested());
    EXPECT_EQ(quit_requests(), 0);
}

}  // namespace
}  // namespace busline
