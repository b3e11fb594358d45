#pragma once
/// How much a frame's 3-D view costs the GPU: what a weak phone trades for its frame rate.

namespace engine {

struct DrawQuality {
    /// The 3-D view is drawn at this share of the frame's width and height (0.25..1) and
    /// stretched to fill it; the interface is drawn over it at the frame's full size.
    float resolution_scale = 1.0f;
    /// At most this many point and spot lights shade any one thing, the ones nearest it (1..8):
    /// each pixel pays for every lamp it is given.
    int lamps_per_item = 8;
    /// Things that would cover less than this many pixels across on screen are not drawn: far
    /// specks a weak phone would pay a draw for each.
    float min_item_pixels = 0.0f;
    /// Meshes with a far version (MeshFilter::far_mesh) change to it this many times further
    /// off than they ask for (1 and up): the sharper the view, the further the detail reaches.
    float detail_reach = 1.0f;
};

}  // namespace engine
