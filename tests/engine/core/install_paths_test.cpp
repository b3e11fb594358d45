// Where an installed program finds its data: PREFIX/share/NAME beside PREFIX/bin, and nothing
// for a program that is not in a bin folder or whose data folder is missing.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/install_paths.hpp"

namespace {

namespace fs = std::filesystem;

TEST(InstallPaths, AnInstalledProgramFindsShareBesideItsBinFolder) {
    const fs::path prefix = fs::path(::testing::TempDir()) / "busline-prefix";
    fs::remove_all(prefix);
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "share" / "game");
    fs::create_directories(prefix / "tools");
    struct Case {
        fs::path program;
        const char* name;
        fs::path found;
    } cases[] = {
        {prefix / "bin" / "game", "game", prefix / "bin" / ".." / "share" / "game"},
        {prefix / "bin" / "game", "other", {}},       // no data folder of that name
        {prefix / "tools" / "game", "game", {}},      // not installed in a bin folder
        {"game", "game", {}},                         // no folder at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program.string() + " " + c.name);
        const fs::path found = engine::installed_data_dir_of(c.program, c.name);
        if (c.found.empty()) {
            EXPECT_TRUE(found.empty()) << found;
        } else {
            EXPECT_TRUE(fs::equivalent(found, c.found)) << found;
        }
    }
    // The test program itself runs from the build tree: no installed data.
    EXPECT_TRUE(engine::installed_data_dir("busline").empty());
    fs::remove_all(prefix);
}

}  // namespace
