#pragma once
/// The road network as a graph: the junctions where roads meet, the pieces of road between them,
/// and the blocks of land the roads enclose. Each junction is drawn as one surface and the pieces
/// stop at its edge, so no two road surfaces lie over each other.

#include <vector>

#include <glm/glm.hpp>

#include "src/world/road_geometry.hpp"

namespace busline::world {

struct RoadJunction {
    glm::vec2 point{0.0f};
    /// The unit directions in which the roads leave it, and their half widths.
    std::vector<glm::vec2> arms;
    std::vector<float> half_widths;
    /// How far from the point each piece of road stops: far enough that no two pieces overlap.
    float trim = 0.0f;
    /// The junction's surface: a convex polygon round the point, corners counter-clockwise.
    std::vector<glm::vec2> outline;
};

/// A stretch of one road between two junctions (or a junction and the road's end), along its
/// centre line; the trims are already taken off its ends.
struct RoadPiece {
    const Road* road = nullptr;
    int from = -1, to = -1;  // junction indices, -1 at an open end
    std::vector<glm::vec2> points;
    float half_width = 0.0f;
};

/// Land with roads all round it: its corners on the roads' centre lines, counter-clockwise, and
/// for each edge (corner i to i + 1) the half width of the road along it.
struct Block {
    std::vector<glm::vec2> corners;
    std::vector<float> half_widths;
    float area = 0.0f;
    /// A town block: straight streets on every side and small enough to build up.
    bool town = false;
};

struct RoadGraph {
    std::vector<RoadJunction> junctions;
    std::vector<RoadPiece> pieces;
    std::vector<Block> blocks;
};

RoadGraph road_graph(const std::vector<Road>& roads);

/// `corners` (a convex-ish polygon, counter-clockwise) with edge i moved inwards by `inset[i]`.
std::vector<glm::vec2> inset_polygon(const std::vector<glm::vec2>& corners, const std::vector<float>& inset);
/// Twice the signed area: positive for counter-clockwise corners.
float signed_area(const std::vector<glm::vec2>& corners);
bool inside_polygon(glm::vec2 p, const std::vector<glm::vec2>& corners);

}  // namespace busline::world
