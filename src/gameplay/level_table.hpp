#pragma once
/// What each of the twenty levels selects in the gameplay scene: its data group, where the bus
/// starts, and which mission text is shown.

#include <array>
#include <optional>

namespace busline {

struct LevelSetup {
    /// Child of the level-data parent shown for the level.
    int data_group;
    /// Child of the spawn-point parent the bus is placed at; none keeps the scene's placement.
    std::optional<int> spawn_child;
    /// Whether the bus also takes the spawn point's rotation.
    bool takes_rotation;
    /// Entry of the mission texts shown; none leaves them as the scene has them.
    std::optional<int> mission_text;
};

inline constexpr std::array<LevelSetup, 20> level_table = {{
    {0, std::nullopt, false, std::nullopt},  // 1
    {1, 1, true, 0},                         // 2
    {2, 1, true, 0},                         // 3
    {3, 2, true, 1},                         // 4
    {4, 2, true, 1},                         // 5
    {5, 4, true, 1},                         // 6
    {6, 5, true, 2},                         // 7
    {7, 6, true, 2},                         // 8
    {8, 7, false, 3},                        // 9
    {9, 5, false, 3},                        // 10
    {10, 6, false, 4},                       // 11
    {11, 5, true, 4},                        // 12
    {12, 10, true, 4},                       // 13
    {13, std::nullopt, false, 4},            // 14
    {14, std::nullopt, false, 5},            // 15
    {15, std::nullopt, false, 5},            // 16
    {16, 12, true, 5},                       // 17
    {17, 13, false, 5},                      // 18
    {18, 14, true, 6},                       // 19
    {19, 14, true, 6},                       // 20
}};

/// The setup of level `level`, or none outside 1..20.
inline const LevelSetup* level_setup(int level) {
    return level >= 1 && level <= 20 ? &level_table[level - 1] : nullptr;
}

}  // namespace busline
