#include "src/world/vehicles.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/gtc/matrix_transform.hpp>

namespace busline::world {

namespace {

using engine::MeshData;

constexpr glm::vec4 rgb(float r, float g, float b) { return {r, g, b, 1.0f}; }
constexpr glm::vec4 white{0.95f, 0.95f, 0.93f, 1.0f};
constexpr glm::vec4 dark{0.12f, 0.12f, 0.13f, 1.0f};
constexpr glm::vec4 roof_grey{0.82f, 0.83f, 0.84f, 1.0f};
constexpr glm::vec4 lining{0.78f, 0.76f, 0.7f, 1.0f};
constexpr glm::vec4 seat_blue{0.18f, 0.26f, 0.55f, 1.0f};
constexpr glm::vec4 tyre_black{0.08f, 0.08f, 0.09f, 1.0f};
constexpr glm::vec4 hub_grey{0.7f, 0.7f, 0.72f, 1.0f};
constexpr glm::vec4 tinted_glass{0.16f, 0.2f, 0.24f, 1.0f};

/// A box from corner `lo` to corner `hi`, in `colour`.
void slab(MeshData& mesh, glm::vec3 lo, glm::vec3 hi, glm::vec4 colour) {
    const glm::vec3 a = glm::min(lo, hi), b = glm::max(lo, hi);
    if (b.x - a.x <= 0.0f || b.y - a.y <= 0.0f || b.z - a.z <= 0.0f) return;
    engine::append_mesh(mesh, engine::make_box(b - a, (a + b) * 0.5f), glm::mat4(1.0f), colour);
}

/// The same box on both sides, mirrored across x = 0.
void both_sides(MeshData& mesh, glm::vec3 lo, glm::vec3 hi, glm::vec4 colour) {
    slab(mesh, lo, hi, colour);
    slab(mesh, {-hi.x, lo.y, lo.z}, {-lo.x, hi.y, hi.z}, colour);
}

/// A heights range.
struct Span {
    float low, high;
};

/// The shape of a bus: its size, its window bands along the sides, its openings front and back,
/// and what marks it out: its doors, its joint, its luggage bays, its stair window, its lamps.
struct Outline {
    float length = 10.0f, width = 2.5f, height = 3.0f;
    float skirt = 0.3f;
    std::vector<Span> bands;
    std::vector<Span> front_windows;
    Span rear_window;
    /// Extra on the roof: air-conditioning pods, a luggage rack.
    float roof_pod = 0.2f;
    /// How much longer it is drawn behind than the body the physics drives.
    float tail = 0.0f;
    /// Where the axles stand along it; the first two are the physics' own.
    std::vector<float> axles{3.2f, -2.8f};
    /// The joint of an articulated bus, along it (empty: none).
    Span joint{0.0f, 0.0f};
    /// Doors on the right side behind the front one, drawn shut.
    std::vector<Span> doors;
    /// The band under the windows, in a colour of its own.
    glm::vec4 band = white;
    bool luggage_bays = false;
    /// The double-decker's stair window on its sides, between the decks, along it.
    Span stair{0.0f, 0.0f};
    /// How dark the glass is: 1 clear, less tinted.
    float glass = 1.0f;
    /// The headlamps' size, and how far in from the side they stand.
    glm::vec2 headlamp{0.4f, 0.22f};
    float headlamp_in = 0.35f;

    float front() const { return length / 2 - tail / 2; }
    float rear() const { return -length / 2 - tail / 2; }
    bool has_joint() const { return joint.high > joint.low; }
};

/// The shell of a bus: how tall, its floor, its windows and what stands on its roof.
Outline shell(float height, float skirt, std::vector<Span> bands, std::vector<Span> front_windows, Span rear_window,
              float roof_pod) {
    Outline o;
    o.height = height;
    o.skirt = skirt;
    o.bands = std::move(bands);
    o.front_windows = std::move(front_windows);
    o.rear_window = rear_window;
    o.roof_pod = roof_pod;
    return o;
}

Outline outline(BusShape shape) {
    Outline o;
    switch (shape) {
        case BusShape::city:
            // Low floor: the windows start low, and two wide doors.
            o = shell(3.0f, 0.22f, {{1.05f, 2.6f}}, {{0.85f, 2.72f}}, {1.3f, 2.5f}, 0.22f);
            o.doors = {{-0.35f, 1.05f}};
            o.headlamp = {0.3f, 0.3f};
            break;
        case BusShape::articulated:
            o = shell(2.95f, 0.25f, {{1.05f, 2.65f}}, {{0.8f, 2.8f}}, {1.1f, 2.6f}, 0.12f);
            o.length = bus_length + 3.4f;
            o.tail = 3.4f;
            o.axles = {3.2f, -2.8f, -7.0f};
            o.joint = {-4.3f, -3.6f};
            o.doors = {{0.2f, 1.5f}, {-6.1f, -4.9f}};
            o.band = rgb(0.72f, 0.74f, 0.76f);
            o.headlamp = {0.55f, 0.14f};
            o.headlamp_in = 0.45f;
            break;
        case BusShape::coach:
            // High floor over the luggage bays, tinted glass.
            o = shell(3.45f, 0.3f, {{1.75f, 3.1f}}, {{1.3f, 3.25f}}, {1.9f, 3.0f}, 0.1f);
            o.luggage_bays = true;
            o.glass = 0.45f;
            o.band = rgb(0.85f, 0.7f, 0.2f);
            o.headlamp = {0.6f, 0.18f};
            o.headlamp_in = 0.4f;
            break;
        case BusShape::double_decker:
            o = shell(4.2f, 0.3f, {{1.2f, 2.05f}, {2.55f, 3.6f}}, {{1.0f, 2.1f}, {2.55f, 3.6f}}, {2.6f, 3.5f}, 0.0f);
            o.stair = {-4.1f, -3.3f};
            o.band = rgb(0.93f, 0.88f, 0.72f);
            o.headlamp = {0.26f, 0.26f};
            o.headlamp_in = 0.3f;
            break;
    }
    return o;
}

constexpr float wall = 0.1f;
/// The roof's slab, across the whole bus: the walls stop under it, so that no face of theirs lies
/// in one of its faces (the two would flicker through each other).
constexpr float roof_thickness = 0.12f;
constexpr float wheel_radius = 0.5f;
/// The front door's opening, ahead of the front axle.
constexpr Span door_span{bus_door_from, bus_door_to};
constexpr float door_top = 2.5f;
constexpr float hub_across = 1.05f;

/// Along one side wall at x from `inner` to `outer` (positive: the right side), from `y0` to `y1`,
/// the plates between `gaps` along z.
void side_plates(MeshData& mesh, float inner, float outer, float y0, float y1, float z0, float z1,
                 std::vector<Span> gaps, glm::vec4 colour) {
    std::sort(gaps.begin(), gaps.end(), [](Span a, Span b) { return a.low < b.low; });
    float from = z0;
    for (Span gap : gaps) {
        slab(mesh, {inner, y0, from}, {outer, y1, std::max(from, gap.low)}, colour);
        from = std::max(from, gap.high);
    }
    slab(mesh, {inner, y0, from}, {outer, y1, z1}, colour);
}

/// Both side walls, the right one with the door's gap where the door reaches.
void side_walls(MeshData& mesh, const Outline& o, float y0, float y1, float inset, glm::vec4 colour,
                std::vector<Span> gaps = {}) {
    const float half = o.width / 2 - inset, z0 = o.rear() + wall, z1 = o.front() - wall;
    if (o.has_joint()) gaps.push_back(o.joint);
    side_plates(mesh, -half, -half + wall, y0, y1, z0, z1, gaps, colour);
    if (y0 < door_top) gaps.push_back(door_span);
    side_plates(mesh, half - wall, half, y0, y1, z0, z1, gaps, colour);
}

/// A wall across the bus at z from `z0` to `z1`, open where `openings` (heights) reach between
/// the corner posts.
void end_wall(MeshData& mesh, const Outline& o, float z0, float z1, const std::vector<Span>& openings, float post,
              glm::vec4 colour) {
    const float half = o.width / 2;
    float from = o.skirt;
    for (Span opening : openings) {
        slab(mesh, {-half, from, z0}, {half, opening.low, z1}, colour);
        both_sides(mesh, {half - post, opening.low, z0}, {half, opening.high, z1}, colour);
        from = opening.high;
    }
    slab(mesh, {-half, from, z0}, {half, o.height - roof_thickness, z1}, colour);
}

std::vector<float> pillar_places(const Outline& o) {
    std::vector<float> places;
    for (float z = o.rear() + 1.6f; z < door_span.low - 0.3f; z += 1.55f)
        if (!o.has_joint() || z < o.joint.low - 0.1f || z > o.joint.high + 0.1f) places.push_back(z);
    places.push_back(door_span.low - 0.05f);
    return places;
}

/// The articulated bus's joint: a dark ribbed bellows between its two bodies, on a turntable.
void joint(MeshData& mesh, const Outline& o) {
    const float half = o.width / 2 - 0.03f;
    slab(mesh, {-half, o.skirt + 0.1f, o.joint.low}, {half, o.height - 0.08f, o.joint.high}, rgb(0.16f, 0.16f, 0.17f));
    for (float z = o.joint.low + 0.1f; z < o.joint.high; z += 0.14f) {
        both_sides(mesh, {half, o.skirt + 0.15f, z}, {half + 0.03f, o.height - 0.12f, z + 0.05f}, rgb(0.3f, 0.3f, 0.32f));
        slab(mesh, {-half, o.height - 0.08f, z}, {half, o.height - 0.05f, z + 0.05f}, rgb(0.3f, 0.3f, 0.32f));
    }
}

/// A door of the right side drawn shut: two glazed leaves in a dark frame, just proud of the side.
void shut_door(MeshData& mesh, const Outline& o, Span door) {
    const float x = o.width / 2;
    slab(mesh, {x, o.skirt + 0.02f, door.low - 0.05f}, {x + 0.02f, door_top + 0.05f, door.high + 0.05f}, dark);
    const float middle = (door.low + door.high) / 2;
    for (Span leaf : {Span{door.low + 0.05f, middle - 0.02f}, Span{middle + 0.02f, door.high - 0.05f}})
        slab(mesh, {x + 0.02f, o.skirt + 0.35f, leaf.low}, {x + 0.035f, door_top - 0.08f, leaf.high}, tinted_glass);
}

/// A coach's luggage bays: hatches along both sides under the high floor, between the axles.
void luggage_bays(MeshData& mesh, const Outline& o) {
    const float x = o.width / 2;
    const float low = o.skirt + 0.12f, high = o.bands.front().low - 0.4f;
    const float from = o.axles[1] + 0.8f, to = o.axles[0] - 0.8f, bay = (to - from) / 3.0f;
    for (int k = 0; k <= 3; ++k) {
        const float z = from + bay * static_cast<float>(k);
        both_sides(mesh, {x, low, z - 0.025f}, {x + 0.015f, high, z + 0.025f}, dark);
        if (k == 3) continue;
        // The handle of each hatch.
        both_sides(mesh, {x, high - 0.2f, z + bay / 2 - 0.15f}, {x + 0.03f, high - 0.14f, z + bay / 2 + 0.15f}, hub_grey);
    }
    for (float y : {low, high}) both_sides(mesh, {x, y - 0.025f, from}, {x + 0.015f, y + 0.025f, to}, dark);
}

MeshData body(const Outline& o, glm::vec4 livery) {
    MeshData mesh;
    const float half = o.width / 2, front = o.front(), rear = o.rear();
    const float first_band = o.bands.front().low;
    // Wheel arches up to just over the tyres, closed inside in black.
    std::vector<Span> arches;
    for (float axle : o.axles) arches.push_back({axle - 0.62f, axle + 0.62f});
    const float arch_top = wheel_radius * 2.0f + 0.08f;
    side_walls(mesh, o, o.skirt, arch_top, 0.0f, livery, arches);
    for (Span arch : arches) both_sides(mesh, {half - 0.45f, o.skirt, arch.low}, {half - 0.4f, arch_top, arch.high}, dark);
    // A band of the bus's own colour under the windows, the livery above and below it.
    side_walls(mesh, o, arch_top, first_band - 0.28f, 0.0f, livery);
    side_walls(mesh, o, first_band - 0.28f, first_band, 0.0f, o.band);
    // Between the decks, the band's colour again.
    for (std::size_t i = 0; i + 1 < o.bands.size(); ++i)
        side_walls(mesh, o, o.bands[i].high, o.bands[i + 1].low, 0.0f, o.band);
    side_walls(mesh, o, o.bands.back().high, o.height - roof_thickness, 0.0f, livery);
    // Pillars between the windows.
    for (const Span band : o.bands)
        for (float z : pillar_places(o)) both_sides(mesh, {half - wall, band.low, z - 0.07f}, {half, band.high, z + 0.07f}, livery);
    end_wall(mesh, o, front - wall, front, o.front_windows, 0.14f, livery);
    end_wall(mesh, o, rear, rear + wall, {o.rear_window}, half - 0.8f, livery);
    // Floor, roof and what stands on it.
    slab(mesh, {-half + 0.02f, o.skirt, rear + 0.02f}, {half - 0.02f, o.skirt + 0.15f, front - 0.02f}, lining);
    // The roof in a paler shade of the livery, as seen from the top camera; split at the joint.
    const glm::vec4 roof = glm::mix(livery, white, 0.35f);
    if (o.has_joint()) {
        slab(mesh, {-half, o.height - roof_thickness, rear}, {half, o.height, o.joint.low}, roof);
        slab(mesh, {-half, o.height - roof_thickness, o.joint.high}, {half, o.height, front}, roof);
        joint(mesh, o);
    } else {
        slab(mesh, {-half, o.height - roof_thickness, rear}, {half, o.height, front}, roof);
    }
    for (Span door : o.doors) shut_door(mesh, o, door);
    if (o.luggage_bays) luggage_bays(mesh, o);
    if (o.roof_pod > 0.0f) slab(mesh, {-0.8f, o.height, -2.5f}, {0.8f, o.height + o.roof_pod, 0.5f}, roof_grey);
    // Bumpers and the destination board over the windscreen.
    slab(mesh, {-half - 0.02f, o.skirt - 0.05f, front - 0.05f}, {half + 0.02f, o.skirt + 0.35f, front + 0.1f}, dark);
    slab(mesh, {-half - 0.02f, o.skirt - 0.05f, rear - 0.1f}, {half + 0.02f, o.skirt + 0.35f, rear + 0.05f}, dark);
    const float board = o.front_windows.back().high;
    slab(mesh, {-0.9f, board + 0.02f, front}, {0.9f, std::min(board + 0.26f, o.height - 0.02f), front + 0.02f}, dark);
    slab(mesh, {-0.6f, o.rear_window.high + 0.04f, rear - 0.02f}, {0.6f, o.rear_window.high + 0.24f, rear}, dark);
    // Mirrors on their arms.
    both_sides(mesh, {half, 2.0f, front - 0.3f}, {half + 0.25f, 2.05f, front - 0.25f}, dark);
    both_sides(mesh, {half + 0.2f, 1.7f, front - 0.32f}, {half + 0.28f, 2.05f, front - 0.18f}, dark);
    return mesh;
}

MeshData cabin(const Outline& o) {
    MeshData mesh;
    const float half = o.width / 2 - wall - 0.01f, front = o.front() - wall, rear = o.rear() + wall;
    // Linings over the walls' insides, below and above the windows.
    slab(mesh, {-half, o.skirt + 0.15f, rear}, {-half + 0.02f, o.bands.front().low, front}, lining);
    slab(mesh, {half - 0.02f, o.skirt + 0.15f, rear}, {half, o.bands.front().low, door_span.low}, lining);
    slab(mesh, {-half, o.height - 0.14f, rear}, {half, o.height - 0.12f, front}, lining);
    // Rows of seats, two a side, and the driver's seat.
    const float floor = o.skirt + 0.15f;
    for (float z = rear + 0.8f; z < door_span.low - 1.2f; z += 1.1f) {
        both_sides(mesh, {0.35f, floor + 0.4f, z}, {half - 0.05f, floor + 0.5f, z + 0.5f}, seat_blue);
        both_sides(mesh, {0.35f, floor + 0.5f, z - 0.05f}, {half - 0.05f, floor + 1.1f, z + 0.05f}, seat_blue);
    }
    slab(mesh, {-1.05f, floor + 0.45f, 3.6f}, {-0.45f, floor + 0.55f, 4.1f}, dark);
    slab(mesh, {-1.05f, floor + 0.55f, 3.55f}, {-0.45f, floor + 1.35f, 3.65f}, dark);
    // The dashboard under the windscreen, right across, with its instrument hood before the driver.
    const float dash = o.front_windows.front().low;
    slab(mesh, {-half, floor, front - 0.7f}, {half, dash + 0.08f, front}, dark);
    slab(mesh, {-1.05f, dash + 0.08f, front - 0.75f}, {-0.45f, dash + 0.2f, front - 0.45f}, dark);
    // The upper deck's floor of a double-decker.
    for (std::size_t i = 0; i + 1 < o.bands.size(); ++i) {
        const float deck = o.bands[i].high + 0.1f;
        slab(mesh, {-half, deck, rear}, {half, deck + 0.12f, front}, lining);
    }
    return mesh;
}

glm::mat4 lie_along_x() { return glm::rotate(glm::mat4(1.0f), -std::numbers::pi_v<float> / 2.0f, glm::vec3(0, 0, 1)); }

/// A wheel's tyre, lying along x round its hub.
MeshData tyre(float radius, float width) {
    MeshData mesh;
    const glm::mat4 centred = lie_along_x() * glm::translate(glm::mat4(1.0f), {0.0f, -width / 2, 0.0f});
    engine::append_mesh(mesh, engine::make_cylinder(radius, width, 14), centred, tyre_black);
    return mesh;
}

/// Hub caps a little proud of the tyre on both faces, so the spin shows on the spokes.
MeshData hub_caps(float radius, float width) {
    MeshData mesh;
    const glm::mat4 cap = lie_along_x() * glm::translate(glm::mat4(1.0f), {0.0f, -width / 2 - 0.01f, 0.0f});
    engine::append_mesh(mesh, engine::make_cylinder(radius * 0.55f, width + 0.02f, 6), cap, hub_grey);
    return mesh;
}

MeshData wheel(float radius, float width) {
    MeshData mesh = tyre(radius, width);
    engine::append_mesh(mesh, hub_caps(radius, width), glm::mat4(1.0f));
    return mesh;
}

/// A wheel that never turns, as a standing car's: its tyre without the face turned in under the
/// car, its hub a cap on the outer face only (`outward` +1 on the right, -1 on the left).
MeshData still_wheel(float radius, float width, float outward) {
    const glm::vec3 out{outward, 0.0f, 0.0f};
    MeshData still = engine::faces_towards(tyre(radius, width), out, -0.5f);
    engine::append_mesh(still, engine::faces_towards(hub_caps(radius, width), out, 0.5f), glm::mat4(1.0f));
    return still;
}

MeshData steering_wheel() {
    MeshData mesh;
    constexpr int pieces = 14;
    constexpr float radius = 0.24f;
    for (int i = 0; i < pieces; ++i) {
        const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / pieces;
        const glm::mat4 at = glm::rotate(glm::mat4(1.0f), a, glm::vec3(0, 0, 1)) *
                             glm::translate(glm::mat4(1.0f), {radius, 0.0f, 0.0f});
        engine::append_mesh(mesh, engine::make_box({0.04f, 0.12f, 0.04f}), at, dark);
    }
    // Two spokes and the hub: the turn shows on them.
    slab(mesh, {-radius, -0.02f, -0.01f}, {radius, 0.02f, 0.02f}, dark);
    slab(mesh, {-0.02f, -radius, -0.01f}, {0.02f, 0.0f, 0.02f}, dark);
    slab(mesh, {-0.06f, -0.06f, -0.02f}, {0.06f, 0.06f, 0.03f}, hub_grey);
    return mesh;
}

/// Flat lenses on the front or back face at z, mirrored left and right at x = ±`x`.
MeshData lenses(float x, float y, float z, glm::vec2 size, bool one_side = false, float side = 1.0f) {
    MeshData mesh;
    const glm::vec3 lo{x - size.x / 2, y - size.y / 2, z - 0.02f}, hi{x + size.x / 2, y + size.y / 2, z + 0.02f};
    if (one_side) slab(mesh, {lo.x * side, lo.y, lo.z}, {hi.x * side, hi.y, hi.z}, glm::vec4(1.0f));
    else both_sides(mesh, lo, hi, glm::vec4(1.0f));
    return mesh;
}

/// The glowing destination signs, front and back: a route number and a place name, as blocks of
/// light in the shape of letters; each bus its own.
MeshData destination_sign(const Outline& o, int route) {
    MeshData sign;
    const float board = o.front_windows.back().high + 0.14f;
    const float top = std::min(board + 0.1f, o.height - 0.04f);
    const float y0 = top - 0.18f, y1 = top - 0.04f;
    auto write = [&](float x0, float x1, float z, float y_low, float y_high, int seed) {
        // Letters of 0.07 to 0.12 m with gaps, a little higher and lower in turn.
        float x = x0;
        for (int k = 0; x < x1; ++k) {
            const float w = 0.07f + 0.05f * static_cast<float>((seed * 7 + k * 3) % 3) / 2.0f;
            const float dip = (k + seed) % 4 == 0 ? 0.03f : 0.0f;
            slab(sign, {x, y_low + dip, z}, {std::min(x + w, x1), y_high, z + 0.015f}, glm::vec4(1.0f));
            x += w + 0.04f + ((seed + k) % 5 == 0 ? 0.06f : 0.0f);
        }
    };
    const float front = o.front() + 0.02f, rear = o.rear() - 0.035f;
    // The route number on the left, the place beside it.
    write(-0.85f, -0.55f, front, y0, y1, route);
    write(-0.45f, 0.85f, front, y0 + 0.02f, y1 - 0.02f, route + 3);
    const float back = o.rear_window.high + 0.08f;
    write(-0.5f, 0.5f, rear, back, back + 0.12f, route);
    return sign;
}

}  // namespace

MeshData bus_glass(BusShape shape, const std::vector<GlassPart>& glass) {
    const Outline o = outline(shape);
    const float half = o.width / 2, front = o.front(), rear = o.rear();
    // Along the sides, the glass stops at the joint.
    std::vector<Span> runs{{rear + wall, front - wall}};
    if (o.has_joint()) runs = {{rear + wall, o.joint.low}, {o.joint.high, front - wall}};
    MeshData mesh;
    for (GlassPart part : glass) {
        mesh.parts.push_back(static_cast<std::uint32_t>(mesh.indices.size()));
        MeshData piece;
        const glm::vec4 c(1.0f);
        const glm::vec4 pane{o.glass, o.glass, o.glass, 1.0f};
        switch (part) {
            case GlassPart::pane:
                for (Span band : o.bands)
                    for (Span run : runs) both_sides(piece, {-half + 0.04f, band.low, run.low}, {-half + 0.06f, band.high, run.high}, pane);
                // The stair window climbs between the decks, just proud of the side.
                if (o.stair.high > o.stair.low)
                    both_sides(piece, {half + 0.005f, o.bands.front().low, o.stair.low}, {half + 0.02f, o.bands.back().high, o.stair.high}, pane);
                for (Span w : o.front_windows) slab(piece, {-half + 0.1f, w.low, front - 0.06f}, {half - 0.1f, w.high, front - 0.04f}, pane);
                slab(piece, {-0.85f, o.rear_window.low, rear + 0.04f}, {0.85f, o.rear_window.high, rear + 0.06f}, pane);
                break;
            case GlassPart::frame:
                // Black seals along the top and bottom of every window band.
                for (Span band : o.bands)
                    for (float y : {band.low, band.high - 0.05f})
                        for (Span run : runs) both_sides(piece, {half, y, run.low}, {half + 0.015f, y + 0.05f, run.high}, c);
                for (Span w : o.front_windows)
                    for (float y : {w.low, w.high - 0.05f})
                        slab(piece, {-half + 0.1f, y, front}, {half - 0.1f, y + 0.05f, front + 0.015f}, c);
                break;
            case GlassPart::trim:
                // A bright line just under the windows.
                for (Span run : runs)
                    both_sides(piece, {half, o.bands.front().low - 0.12f, run.low}, {half + 0.02f, o.bands.front().low - 0.08f, run.high}, c);
                break;
        }
        engine::append_mesh(mesh, piece, glm::mat4(1.0f));
    }
    return mesh;
}

BusExtent bus_extent(BusShape shape) {
    const Outline o = outline(shape);
    return {o.front(), o.rear()};
}

BusModel bus_model(BusShape shape, glm::vec4 livery) {
    const Outline o = outline(shape);
    const float half = o.width / 2, front = o.front(), rear = o.rear();
    BusModel model;
    model.body = body(o, livery);
    model.cabin = cabin(o);
    model.wheel = wheel(wheel_radius, 0.32f);
    model.wheel_hubs = {glm::vec3{-hub_across, wheel_radius, o.axles[0]}, glm::vec3{hub_across, wheel_radius, o.axles[0]},
                        glm::vec3{-hub_across, wheel_radius, o.axles[1]}, glm::vec3{hub_across, wheel_radius, o.axles[1]}};
    for (std::size_t i = 2; i < o.axles.size(); ++i)
        for (float side : {-1.0f, 1.0f}) model.trailing_hubs.push_back({side * hub_across, wheel_radius, o.axles[i]});
    model.destination_sign = destination_sign(o, static_cast<int>(shape));
    MeshData leaf;
    const float leaf_width = (door_span.high - door_span.low) / 2;
    slab(leaf, {-0.03f, -(door_top - o.skirt) / 2, -leaf_width / 2}, {0.03f, (door_top - o.skirt) / 2, leaf_width / 2}, livery);
    // A window in each leaf over its lower panel.
    slab(leaf, {-0.035f, -0.2f, -leaf_width / 2 + 0.06f}, {0.035f, (door_top - o.skirt) / 2 - 0.08f, leaf_width / 2 - 0.06f},
         tinted_glass);
    model.door_leaf = std::move(leaf);
    const float door_middle = (door_top + o.skirt) / 2;
    model.door_leaves = {glm::vec3{half - 0.05f, door_middle, door_span.low + leaf_width / 2},
                         glm::vec3{half - 0.05f, door_middle, door_span.high - leaf_width / 2}};
    model.door = {half, 0.0f, (door_span.low + door_span.high) / 2};
    model.steering_wheel = steering_wheel();
    model.steering_hub = {-0.75f, o.front_windows.front().low + 0.45f, front - 0.95f};
    model.steering_tilt = 35.0f;
    const float lamp_y = o.skirt + 0.55f;
    model.headlamps = lenses(half - o.headlamp_in, lamp_y, front + 0.01f, o.headlamp);
    model.tail_lamps = lenses(half - 0.2f, lamp_y + 0.45f, rear - 0.01f, {0.22f, 0.3f});
    model.brake_lamps = lenses(half - 0.2f, lamp_y + 0.05f, rear - 0.01f, {0.22f, 0.25f});
    // Indicators at each corner, front and back, and a repeater along each side.
    for (int i = 0; i < 2; ++i) {
        const float side = i == 0 ? -1.0f : 1.0f;
        MeshData& into = i == 0 ? model.left_indicators : model.right_indicators;
        engine::append_mesh(into, lenses(half - 0.1f, lamp_y, front + 0.01f, {0.16f, 0.14f}, true, side), glm::mat4(1.0f));
        engine::append_mesh(into, lenses(half - 0.1f, lamp_y + 0.85f, rear - 0.01f, {0.16f, 0.16f}, true, side), glm::mat4(1.0f));
        slab(into, {side * (half + 0.005f), lamp_y + 0.3f, 2.0f}, {side * (half + 0.025f), lamp_y + 0.4f, 2.3f}, glm::vec4(1.0f));
    }
    model.headlight = {0.0f, lamp_y, front + 0.15f};
    model.height = o.height;
    return model;
}

MeshData standing_bus(BusShape shape, glm::vec4 livery) {
    const BusModel model = bus_model(shape, livery);
    MeshData bus = model.body;
    const glm::mat4 here(1.0f);
    engine::append_mesh(bus, model.cabin, here);
    engine::append_mesh(bus, bus_glass(shape, {GlassPart::pane}), here, tinted_glass);
    for (const glm::vec3 hub : model.wheel_hubs) engine::append_mesh(bus, model.wheel, glm::translate(here, hub));
    for (const glm::vec3 hub : model.trailing_hubs) engine::append_mesh(bus, model.wheel, glm::translate(here, hub));
    engine::append_mesh(bus, model.destination_sign, here, {1.0f, 0.62f, 0.1f, 1.0f});
    for (const glm::vec3 leaf : model.door_leaves) engine::append_mesh(bus, model.door_leaf, glm::translate(here, leaf));
    engine::append_mesh(bus, model.headlamps, here, white);
    engine::append_mesh(bus, model.tail_lamps, here, {0.6f, 0.06f, 0.05f, 1.0f});
    return bus;
}

constexpr float car_wheel_radius = 0.33f, car_wheel_width = 0.22f;

namespace {

struct CarSize {
    float length, width, body_height, cabin_height, cabin_front, cabin_rear, wheel_base;
};

CarSize car_size(CarKind kind) {
    return kind == CarKind::saloon      ? CarSize{4.4f, 1.8f, 0.75f, 0.6f, 0.6f, -1.3f, 1.35f}
           : kind == CarKind::hatchback ? CarSize{3.8f, 1.7f, 0.75f, 0.65f, 0.55f, -1.8f, 1.2f}
                                        : CarSize{4.8f, 1.95f, 0.9f, 1.1f, 1.3f, -2.4f, 1.55f};
}

/// The floor of a car's body over the road.
constexpr float car_sill = 0.3f;

constexpr std::array<glm::vec4, car_looks / 3> car_paints{rgb(0.75f, 0.12f, 0.1f), rgb(0.15f, 0.3f, 0.65f), rgb(0.85f, 0.85f, 0.82f),
                                                          rgb(0.2f, 0.2f, 0.22f),  rgb(0.55f, 0.57f, 0.6f), rgb(0.2f, 0.45f, 0.3f)};

}  // namespace

CarModel car_model(CarKind kind, glm::vec4 paint) {
    const CarSize size = car_size(kind);
    CarModel car;
    const float half = size.width / 2, front = size.length / 2, rear = -size.length / 2;
    const float sill = car_sill, top = sill + size.body_height;
    slab(car.body, {-half, sill, rear}, {half, top, front}, paint);
    // The cabin: glass all round under a roof of the paint's colour.
    const float roof = top + size.cabin_height;
    slab(car.body, {-half + 0.1f, top, size.cabin_rear}, {half - 0.1f, roof - 0.08f, size.cabin_front}, tinted_glass);
    slab(car.body, {-half + 0.12f, roof - 0.08f, size.cabin_rear + 0.1f}, {half - 0.12f, roof, size.cabin_front - 0.15f}, paint);
    // Pillars between the windows.
    for (float z : {size.cabin_front - 0.05f, (size.cabin_front + size.cabin_rear) / 2, size.cabin_rear + 0.05f})
        both_sides(car.body, {half - 0.12f, top, z - 0.06f}, {half - 0.09f, roof - 0.08f, z + 0.06f}, paint);
    slab(car.body, {-half - 0.02f, sill - 0.02f, front - 0.1f}, {half + 0.02f, sill + 0.25f, front + 0.05f}, dark);
    slab(car.body, {-half - 0.02f, sill - 0.02f, rear - 0.05f}, {half + 0.02f, sill + 0.25f, rear + 0.1f}, dark);
    car.wheel = wheel(car_wheel_radius, car_wheel_width);
    car.wheel_hubs = {glm::vec3{-half + 0.12f, 0.33f, size.wheel_base}, glm::vec3{half - 0.12f, 0.33f, size.wheel_base},
                      glm::vec3{-half + 0.12f, 0.33f, -size.wheel_base}, glm::vec3{half - 0.12f, 0.33f, -size.wheel_base}};
    car.headlamps = lenses(half - 0.3f, sill + 0.45f, front + 0.01f, {0.35f, 0.15f});
    car.tail_lamps = lenses(half - 0.25f, sill + 0.5f, rear - 0.01f, {0.3f, 0.15f});
    return car;
}

}  // namespace busline::world

namespace busline::world {

MeshData whole_car(std::uint32_t look) {
    look %= car_looks;
    const CarModel car = car_model(static_cast<CarKind>(look % 3), car_paints[look / 3]);
    MeshData whole = car.body;
    for (const glm::vec3 hub : car.wheel_hubs)
        engine::append_mesh(whole, still_wheel(car_wheel_radius, car_wheel_width, hub.x > 0.0f ? 1.0f : -1.0f),
                            glm::translate(glm::mat4(1.0f), hub));
    // Seen from above the road only, and its wheels never turning: what faces down (the floor,
    // the treads on the road) or in under the car is left out.
    whole = engine::faces_towards(whole, {0.0f, 1.0f, 0.0f}, -0.5f);
    whole.parts = {0u, static_cast<std::uint32_t>(whole.indices.size())};
    engine::append_mesh(whole, car.headlamps, glm::mat4(1.0f), rgb(1.0f, 1.0f, 0.92f));
    whole.parts.push_back(static_cast<std::uint32_t>(whole.indices.size()));
    engine::append_mesh(whole, car.tail_lamps, glm::mat4(1.0f), rgb(0.45f, 0.04f, 0.04f));
    return whole;
}

MeshData far_car(std::uint32_t look) {
    look %= car_looks;
    const CarSize size = car_size(static_cast<CarKind>(look % 3));
    const float half = size.width / 2, top = car_sill + size.body_height;
    MeshData far;
    // Down to the road, for the wheels it leaves out.
    slab(far, {-half, 0.1f, -size.length / 2}, {half, top, size.length / 2}, car_paints[look / 3]);
    slab(far, {-half + 0.1f, top, size.cabin_rear}, {half - 0.1f, top + size.cabin_height, size.cabin_front}, tinted_glass);
    return engine::faces_towards(far, {0.0f, 1.0f, 0.0f}, -0.5f);
}

}  // namespace busline::world
