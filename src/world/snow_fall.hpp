#pragma once
/// Falling snow round the player's bus: one tile of flakes, `tile` metres across and `layer`
/// metres up, shared by a block of tile objects three by three across and two layers up, moved
/// down and along with the wind on the game clock and kept round the bus in whole tiles, so the
/// flakes seem to fall through the world while only a block of them is ever drawn, and only the
/// tiles in view. Hidden in the bus's interior view, where it would snow in the cabin.

#include <cstdint>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/render/mesh.hpp"
#include "src/world/player_bus.hpp"

namespace busline::world {

/// The flakes' repeat across (x and z) and up, in metres.
constexpr float snow_tile = 12.0f, snow_layer = 10.0f;
/// The tiles of the block: three by three across, two layers up.
constexpr int snow_tiles = 18;

/// One tile of `per_tile` flakes, its lower corner at the origin. A flake is two small squares
/// crossed upright, uv 0..1 across each, for a soft round texture; each square is one face, to be
/// drawn with a double-sided material.
engine::MeshData snow_flakes(int per_tile, std::uint32_t seed);

/// Where tile `index` (0 .. snow_tiles - 1) of the block stands, the block's lower middle at the
/// origin.
glm::vec3 snow_tile_corner(int index);

/// On the flakes' object, whose children are the block's tiles, shown with the environment's
/// snow fall.
class FallingSnow : public engine::Component {
public:
    /// Metres a second down, and along x with the wind.
    float fall_speed = 1.6f;
    float drift_speed = 0.5f;

    void update() override;

private:
    PlayerBus bus_;
};

}  // namespace busline::world
