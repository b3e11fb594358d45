#pragma once
/// What a frame's passes hand to the GL, counted as they go.

namespace engine {

struct DrawStats {
    int draw_calls = 0;
    /// Of the scene's meshes.
    long triangles = 0;
};

}  // namespace engine
