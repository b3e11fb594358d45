/*
 * Gathers generated geometry into meshes by chunk and surface, supplies the basic shapes, and
 * tells whether a spot is still free to build on. Placement matrices carry shapes into
 * ChunkedMeshes, which collects them until take() hands everything over and leaves it empty. The
 * unit shapes are made on first use and shared from then on, so callers append copies of them. The
 * ground tests work in the plane, where a 2D vector's y is the world's z.
 */
#include "src/world/world_kit.hpp"

#include <cmath>
#include <limits>
#include <numbers>

#include <glm/gtc/matrix_transform.hpp>

namespace busline::world {

namespace {

/// Solids keep this far from the lines a bus may be driven along off the roads.
constexpr float open_line_margin = 6.0f;

// Rounds down, not towards zero, so the chunks either side of the origin stay apart: x = 30 falls
// in chunk 0, x = -30 in chunk -1.
std::tuple<int, int, int> key(Surface surface, glm::vec2 where) {
    return {static_cast<int>(std::floor(where.x / chunk_size)), static_cast<int>(std::floor(where.y / chunk_size)),
            static_cast<int>(surface)};
}

// Compares the shadows of a and b on `axis`, which must be a unit vector: there is a gap when
// their centres lie further apart than both half shadows together. The comparison is strict, so
// rectangles that just touch are not separated.
bool separated_along(const Rect& a, const Rect& b, glm::vec2 axis) {
    auto reach = [&](const Rect& r) {
        return r.half_length * std::abs(glm::dot(r.along, axis)) + r.half_width * std::abs(glm::dot(r.across(), axis));
    };
    return std::abs(glm::dot(b.centre - a.centre, axis)) > reach(a) + reach(b);
}

/// The triangle a, b, c facing `normal`.
void triangle(engine::MeshData& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c, glm::vec3 normal) {
    const glm::vec3 pa = mesh.vertices[a].position;
    // The winding decides which way a triangle faces, so b and c swap when it points away from
    // `normal`; callers may name the corners in either order.
    if (glm::dot(glm::cross(mesh.vertices[b].position - pa, mesh.vertices[c].position - pa), normal) < 0.0f) std::swap(b, c);
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

}  // namespace

const char* surface_name(Surface surface) {
    switch (surface) {
        case Surface::Road: return "Road";
        case Surface::Ground: return "Ground";
        case Surface::Paint: return "Paint";
        case Surface::Facade: return "Facade";
        case Surface::ShopFront: return "ShopFront";
        case Surface::LitWindow: return "LitWindow";
    }
    return "Paint";
}

// Goes round the rectangle, so each corner and the next, the last wrapping to the first, bound one
// edge; WorldBuild::free relies on that.
std::array<glm::vec2, 4> Rect::corners() const {
    const glm::vec2 l = along * half_length, w = across() * half_width;
    return {centre - l - w, centre + l - w, centre + l + w, centre - l + w};
}

// Separating axis test: convex shapes are apart exactly when an edge normal separates them, and
// two rectangles have only these four directions to try.
bool overlap(const Rect& a, const Rect& b) {
    for (glm::vec2 axis : {a.along, a.across(), b.along, b.across()})
        if (separated_along(a, b, axis)) return false;
    return true;
}

// Starts an empty mesh on the first request. The reference stays good while other meshes are
// added, since map entries do not move, but not past take().
engine::MeshData& ChunkedMeshes::at(Surface surface, glm::vec2 where) { return meshes_[key(surface, where)]; }

void ChunkedMeshes::add(Surface surface, const engine::MeshData& piece, const glm::mat4& placement, glm::vec4 colour) {
    // Column 3 of the placement is its translation. That point alone picks the chunk, so a piece
    // reaching over a border stays whole in one mesh.
    engine::append_mesh(at(surface, {placement[3].x, placement[3].z}), piece, placement, colour);
}

void ChunkedMeshes::add_detail(Surface surface, const engine::MeshData& near, const engine::MeshData& far,
                               const glm::mat4& placement, glm::vec4 colour) {
    auto& [near_mesh, far_mesh] = details_[key(surface, {placement[3].x, placement[3].z})];
    engine::append_mesh(near_mesh, near, placement, colour);
    engine::append_mesh(far_mesh, far, placement, colour);
}

// Plain meshes come first, then details, each ordered by chunk x, chunk z and surface. A chunk and
// surface filled both ways gives two pieces.
std::vector<WorldPiece> ChunkedMeshes::take() {
    // Grown a vertex at a time, the arrays hold up to twice what they need until the scene has them.
    auto fitted = [](engine::MeshData& mesh) {
        mesh.vertices.shrink_to_fit();
        mesh.indices.shrink_to_fit();
        return std::move(mesh);
    };
    std::vector<WorldPiece> pieces;
    for (auto& [k, mesh] : meshes_) {
        if (mesh.indices.empty()) continue;
        pieces.push_back({{std::get<0>(k), std::get<1>(k)}, static_cast<Surface>(std::get<2>(k)), fitted(mesh), std::nullopt});
    }
    // The near mesh alone decides whether a piece is made. `far` is set even when its mesh is
    // empty, meaning nothing is drawn from afar, whereas the plain pieces above carry nullopt.
    for (auto& [k, detail] : details_) {
        if (detail.first.indices.empty()) continue;
        pieces.push_back({{std::get<0>(k), std::get<1>(k)}, static_cast<Surface>(std::get<2>(k)), fitted(detail.first),
                          fitted(detail.second)});
    }
    meshes_.clear();
    details_.clear();
    return pieces;
}

const engine::MeshData& unit_box() {
    static const engine::MeshData box = engine::make_box({1, 1, 1}, {0, 0.5f, 0});
    return box;
}
const engine::MeshData& unit_block() {
    // The limit of -0.5 lies between the sides, whose normals rise by 0, and the bottom, at -1, so
    // only the bottom goes.
    static const engine::MeshData block = engine::faces_towards(unit_box(), {0, 1, 0}, -0.5f);
    return block;
}
const engine::MeshData& unit_post() {
    static const engine::MeshData post = engine::faces_where(unit_box(), [](glm::vec3 n) { return std::abs(n.y) < 0.5f; });
    return post;
}
const engine::MeshData& unit_cone() {
    static const engine::MeshData cone = engine::faces_towards(engine::make_cone(1.0f, 1.0f, 7), {0, 1, 0}, -0.5f);
    return cone;
}
const engine::MeshData& unit_spire() {
    static const engine::MeshData spire = [] {
        // The sides alone, each corner of the base shared by the two sides that meet there: no
        // base, seen only from below the ground, and two vertices a triangle, for there are
        // thousands of trees.
        constexpr int sides = 5;
        engine::MeshData made;
        const auto normal = [](float angle) { return glm::normalize(glm::vec3(std::cos(angle), 1.0f, std::sin(angle))); };
        for (int i = 0; i < sides; ++i) {
            const float angle = glm::two_pi<float>() * static_cast<float>(i) / sides;
            made.vertices.push_back({{std::cos(angle), 0.0f, std::sin(angle)}, normal(angle), {0.0f, 0.0f}});
        }
        for (int i = 0; i < sides; ++i) {
            const float middle = glm::two_pi<float>() * (static_cast<float>(i) + 0.5f) / sides;
            // Each side has its own tip vertex, because a shared one could hold only one normal.
            // Vertices 0 to 4 are the base and 5 to 9 the tips, so the last side joins 4, 0 and 9.
            made.vertices.push_back({{0.0f, 1.0f, 0.0f}, normal(middle), {0.5f, 1.0f}});
            triangle(made, static_cast<std::uint32_t>(i), static_cast<std::uint32_t>((i + 1) % sides),
                     static_cast<std::uint32_t>(sides + i), normal(middle));
        }
        return made;
    }();
    return spire;
}
const engine::MeshData& unit_cylinder() {
    static const engine::MeshData cylinder = engine::make_cylinder(1.0f, 1.0f, 8);
    return cylinder;
}
const engine::MeshData& unit_pole() {
    static const engine::MeshData pole = engine::faces_where(unit_cylinder(), [](glm::vec3 n) { return std::abs(n.y) < 0.5f; });
    return pole;
}
const engine::MeshData& unit_ball() {
    static const engine::MeshData ball = [] {
        // Two cones base to base make a low-poly crown; their bases are inside it.
        engine::MeshData made;
        engine::append_mesh(made, unit_cone(), glm::translate(glm::mat4(1.0f), {0, 1, 0}));
        // Mirrored, a point at height y lands at 1 - y, so this cone's tip is at 0 and the upper
        // one's at 2.
        engine::append_mesh(made, unit_cone(), glm::scale(glm::translate(glm::mat4(1.0f), {0, 1, 0}), {1, -1, 1}));
        return made;
    }();
    return ball;
}

engine::MeshData far_crown(glm::vec4 top, glm::vec4 under) {
    engine::MeshData made;
    engine::append_mesh(made, unit_spire(), glm::translate(glm::mat4(1.0f), {0, 1, 0}), top);
    engine::append_mesh(made, unit_spire(), glm::scale(glm::translate(glm::mat4(1.0f), {0, 1, 0}), {1, -1, 1}), under);
    return made;
}

const engine::MeshData& unit_snowy_crown() {
    static const engine::MeshData crown = [] {
        engine::MeshData made;
        engine::append_mesh(made, engine::make_sphere(10, 6), glm::scale(glm::translate(glm::mat4(1.0f), {0, 1, 0}), {1.0f, 0.85f, 1.0f}));
        const glm::vec4 snow = rgb(0.94f, 0.95f, 0.98f), branches = rgb(0.34f, 0.3f, 0.27f);
        for (engine::Vertex& v : made.vertices) {
            // The snow lies on the top and comes down unevenly round the sides.
            const float around = std::atan2(v.position.z, v.position.x);
            // The snow line stays within 0.26 of 0.95; at angle 0 it is 0.95 + 0.08 = 1.03. Whole
            // multiples of the angle make it meet itself where atan2 jumps from pi to -pi.
            const float line = 0.95f + 0.18f * std::sin(3.0f * around) + 0.08f * std::cos(5.0f * around);
            v.color = v.position.y > line ? snow : branches;
        }
        return made;
    }();
    return crown;
}

// Applied to a point, the size comes first, then the turn, then the move, so `size` is measured
// along the thing's own axes. A yaw of 90 turns +z to +x.
glm::mat4 placed(glm::vec2 at, float y, float yaw, glm::vec3 size) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), {at.x, y, at.y});
    m = glm::rotate(m, glm::radians(yaw), glm::vec3(0, 1, 0));
    return glm::scale(m, size);
}

float heading(glm::vec2 direction) { return yaw_of(direction); }

void TreeShapes::plant(WorldBuild& build, glm::vec2 at) const {
    build.scenery.add_detail(Surface::Paint, near, far, placed(at, 0.0f, 0.0f), glm::vec4(1.0f));
}

void flat_polygon(engine::MeshData& into, const std::vector<glm::vec2>& corners, float y, glm::vec4 colour) {
    if (corners.size() < 3) return;
    const auto first = static_cast<std::uint32_t>(into.vertices.size());
    for (glm::vec2 c : corners) into.vertices.push_back({{c.x, y, c.y}, {0, 1, 0}, c / 8.0f, colour});
    // A fan from the first corner, which fills convex outlines only: four corners give 0, 1, 2 and
    // 0, 2, 3.
    for (std::uint32_t i = 1; i + 1 < corners.size(); ++i) triangle(into, first, first + i, first + i + 1, {0, 1, 0});
}

void wall_quad(engine::MeshData& into, glm::vec2 a, glm::vec2 b, float bottom, float top, glm::vec2 uv_min,
               glm::vec2 uv_max, glm::vec4 colour) {
    const glm::vec2 d = glm::normalize(b - a);
    // A wall running towards +z faces +x. a and b must differ, or there is no direction to
    // normalise.
    const glm::vec3 normal{d.y, 0.0f, -d.x};
    const auto first = static_cast<std::uint32_t>(into.vertices.size());
    into.vertices.push_back({{a.x, bottom, a.y}, normal, {uv_min.x, uv_min.y}, colour});
    into.vertices.push_back({{b.x, bottom, b.y}, normal, {uv_max.x, uv_min.y}, colour});
    into.vertices.push_back({{b.x, top, b.y}, normal, {uv_max.x, uv_max.y}, colour});
    into.vertices.push_back({{a.x, top, a.y}, normal, {uv_min.x, uv_max.y}, colour});
    triangle(into, first, first + 1, first + 2, normal);
    triangle(into, first, first + 2, first + 3, normal);
}

void WorldBuild::solid_trunk(glm::vec2 p, float clearance, float width, float height) {
    if (clearance < solid_trunk_reach) out.solids.push_back({p, {width, width}, 0.0f, height});
}

// Distance to the centre line less half the width: 10 m from the middle of an 8 m road gives 6.
// Without roads it is infinity, so no trunk becomes solid.
float WorldBuild::road_clearance(glm::vec2 p) const {
    float best = std::numeric_limits<float>::infinity();
    for (const Road& road : plan.roads) best = std::min(best, distance_to_line(p, road.points) - road.width * 0.5f);
    return best;
}

bool WorldBuild::near_feature(glm::vec2 p, float margin) const {
    for (const KeepClear& f : plan.features)
        if (glm::distance(p, f.centre) < f.radius + margin) return true;
    return false;
}

bool WorldBuild::free(const Rect& rect, float road_margin) const {
    const auto corners = rect.corners();
    for (const Road& road : plan.roads) {
        const float reach = road.width * 0.5f + road_margin;
        for (std::size_t i = 1; i < road.points.size(); ++i) {
            const glm::vec2 a = road.points[i - 1], b = road.points[i];
            for (std::size_t c = 0; c < 4; ++c)
                if (segment_distance(a, b, corners[c], corners[(c + 1) % 4]) < reach) return false;
            // A road running right through the middle of the rectangle.
            const glm::vec2 local = a - rect.centre;
            // Segments crossing an edge have failed already; this catches one lying wholly inside,
            // away from all four edges, for which testing its start is enough.
            if (std::abs(glm::dot(local, rect.along)) < rect.half_length && std::abs(glm::dot(local, rect.across())) < rect.half_width)
                return false;
        }
    }
    // These lines keep their own fixed margin, whatever `road_margin` the caller asks for.
    for (const auto& line : plan.open_lines)
        for (std::size_t i = 1; i < line.size(); ++i)
            for (std::size_t c = 0; c < 4; ++c)
                if (segment_distance(line[i - 1], line[i], corners[c], corners[(c + 1) % 4]) < open_line_margin) return false;
    for (const KeepClear& f : plan.features) {
        const glm::vec2 local = f.centre - rect.centre;
        // Clamping in the rectangle's own axes gives its point nearest the feature, or the
        // feature's centre itself when that is inside. With half_length 5 and a feature 12 m
        // straight ahead, the distance is 7, so a radius of 8 blocks it.
        const glm::vec2 nearest = rect.centre +
                                  rect.along * std::clamp(glm::dot(local, rect.along), -rect.half_length, rect.half_length) +
                                  rect.across() * std::clamp(glm::dot(local, rect.across()), -rect.half_width, rect.half_width);
        if (glm::distance(nearest, f.centre) < f.radius) return false;
    }
    // Touching counts as overlapping here. Nothing is recorded by this test: whoever builds on
    // `rect` must add it to `taken`.
    for (const Rect& other : taken)
        if (overlap(rect, other)) return false;
    return true;
}

}  // namespace busline::world
