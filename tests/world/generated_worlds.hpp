#pragma once
/// The shipped levels' world plans, and their worlds made once per level and kept: several tests
/// look at the same one, and a world takes tens of milliseconds to make.

#include <map>

#include <gtest/gtest.h>

#include "src/scenes/level_file.hpp"
#include "src/scenes/world_builder.hpp"
#include "src/world/world_generator.hpp"

namespace busline::world {

inline const scenes::LevelFile& levels() {
    const auto& loaded = scenes::default_level_file();
    EXPECT_TRUE(loaded.file) << loaded.error;
    return *loaded.file;
}

inline WorldPlan plan_for(int level) { return scenes::world_plan(levels(), *levels().level(level)); }

inline const GeneratedWorld& world_for(int level) {
    static std::map<int, GeneratedWorld> made;
    auto it = made.find(level);
    if (it == made.end()) it = made.emplace(level, generate_world(plan_for(level))).first;
    return it->second;
}

}  // namespace busline::world
