// The game's program-wide state is put back by one call, and none of it can be forgotten there.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "src/cameras/camera_manager.hpp"
#include "src/frontend/lerp_cam_main.hpp"
#include "src/gameplay/game_manager_u.hpp"
#include "src/platform/dashboard.hpp"
#include "src/platform/vehicle_controller.hpp"
#include "src/route/passenger_trigger.hpp"
#include "src/scenes/build_list.hpp"

namespace {

// A file that cannot be opened gives an empty string, not an error. If build_list.cpp were
// unreadable, the second test would report each field it finds as missing rather than pass.
std::string read(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ProgramState, EveryClassWideValueIsPutBack) {
    using namespace busline;
    // Each value is first moved off the one expected after the reset, so a reset that skips it
    // fails below.
    PassengerTrigger::RefuelBool = true;
    PassengerTrigger::Refueling = true;
    GameManagerU::femaleTalkingBool = true;
    lerp_cam_main::isLerp = true;
    lerp_cam_main::i = 3;
    // The camera number rests at 1, not 0, so the 2 set here differs from it.
    Camera_Manager::camera_NO = 2;
    TiltInput::value = 0.5f;
    TiltInput::active = true;
    VehicleSettings::useSteeringWheel = true;
    VehicleSettings::useAccelerometerForSteering = true;

    scenes::reset_program_state();

    EXPECT_FALSE(PassengerTrigger::RefuelBool);
    EXPECT_FALSE(PassengerTrigger::Refueling);
    EXPECT_FALSE(GameManagerU::femaleTalkingBool);
    EXPECT_FALSE(lerp_cam_main::isLerp);
    EXPECT_EQ(lerp_cam_main::i, 0);
    EXPECT_EQ(Camera_Manager::camera_NO, 1);
    EXPECT_EQ(TiltInput::value, 0.0f);
    EXPECT_FALSE(TiltInput::active);
    EXPECT_FALSE(VehicleSettings::useSteeringWheel);
    EXPECT_FALSE(VehicleSettings::useAccelerometerForSteering);
}

// A class-wide field added to any game header without a line in reset_program_state fails here.
// Handles (engine::Ref) are left out: they read as empty once their target is gone.
TEST(ProgramState, NoClassWideFieldOfTheGameIsLeftOutOfTheReset) {
    const std::filesystem::path source = BUSLINE_SOURCE_DIR;
    const std::string reset = read(source / "src/scenes/build_list.cpp");
    // A semicolon on the line rules it out, so a forward declaration such as "class Bus;" does not
    // become the owner.
    const std::regex type_line(R"(^\s*(?:class|struct)\s+(\w+)\b[^;]*$)");
    // Takes a field declared on one line: "static inline int i = 0;" gives the type "int" and the
    // name "i". Constants marked constexpr right after inline are passed over, and the parenthesis
    // in a function's declaration keeps it from matching.
    const std::regex field_line(R"(^\s*static\s+inline\s+(?!constexpr)([^=;({]+?)\s+(\w+)\s*(?:=[^;]*)?;)");
    std::vector<std::string> missing;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(source / "src")) {
        if (entry.path().extension() != ".hpp") continue;
        std::istringstream lines(read(entry.path()));
        // Holds the last type line seen in this header; closing braces do not change it.
        std::string owner;
        for (std::string line; std::getline(lines, line);) {
            std::smatch m;
            if (std::regex_search(line, m, type_line)) owner = m[1];
            if (!std::regex_search(line, m, field_line)) continue;
            if (m[1].str().find("Ref<") != std::string::npos) continue;
            const std::string field = owner + "::" + m[2].str();
            // A plain text search: the reset must spell out Owner::field, or call the owner's
            // reset_run_state(), which then counts for all its fields.
            const bool named = reset.find(field) != std::string::npos ||
                               reset.find(owner + "::reset_run_state()") != std::string::npos;
            if (!named) missing.push_back(field + " (" + entry.path().filename().string() + ")");
        }
    }
    EXPECT_TRUE(missing.empty()) << "not put back by reset_program_state: " << ::testing::PrintToString(missing);
}

}  // namespace
