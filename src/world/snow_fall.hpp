#pragma once
/// Falling snow round the player's bus: one mesh of flakes that repeats every `tile` metres
/// across and `layer` metres up, moved down and along with the wind on the game clock and kept
/// round the bus in whole tiles, so the flakes seem to fall through the world while only a block
/// of them is ever drawn. Hidden in the bus's interior view, where it would snow in the cabin.

#include <cstdint>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/render/mesh.hpp"
#include "src/world/player_bus.hpp"

namespace busline::world {

/// The flakes' repeat across (x and z) and up, in metres.
constexpr float snow_tile = 12.0f, snow_layer = 10.0f;

/// Three by three tiles across and two layers up of `per_tile` flakes each, the same in every
/// tile and layer, the block's lower middle at the origin. A flake is two crossed squares, uv
/// 0..1 across each, for a soft round texture.
engine::MeshData snow_flakes(int per_tile, std::uint32_t seed);

/// On the flakes' object, shown with the environment's snow fall.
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
