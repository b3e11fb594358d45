#pragma once
/// A grid that scrolls, for the tests of touches and drawing on one: thirty 100 x 40 buttons
/// "Card0" … "Card29", 20 apart, five across, in a grid "Grid" 600 x 200 at (100, 100) of a
/// 1280 x 720 screen. Three of the six rows fit, so it scrolls three rows, 60 px each; card 0's
/// middle is at (160, 140), and the gap between cards 0 and 1 is at x 220.

#include <string>

#include "engine/core/game_object.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/widgets.hpp"
#include "tests/engine/ui/placed.hpp"

namespace engine_test {

inline engine::UiGrid& add_card_grid(engine::GameObject& parent) {
    engine::GameObject& grid = parent.add_child("Grid");
    place(grid, {100, 100}, {600, 200});
    auto& g = grid.add_component<engine::UiGrid>();
    g.columns = 5;
    g.cell = {100, 40};
    g.spacing = {20, 20};
    for (int i = 0; i < 30; ++i) grid.add_child("Card" + std::to_string(i)).add_component<engine::Button>();
    return g;
}

}  // namespace engine_test
