/*
 * Builds roadside objects as single coloured meshes by stretching and placing a few simple solids.
 * The public functions mostly start from an empty mesh, let the helpers append parts to it and
 * return it by value, so a caller gets one mesh in the place's own frame and must move it into the
 * world itself. The unit solids are function-local statics, built on first use and then only read,
 * and they are the only state shared between calls. Sign faces look toward -Z, at traffic coming
 * along +Z, so a smaller z lies in front; layers are set a few centimetres apart in z for that
 * reason.
 */
#include "src/world/props.hpp"

#include <cmath>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

namespace busline::world {

namespace {

using engine::MeshData;

constexpr glm::vec4 rgb(float r, float g, float b) { return {r, g, b, 1.0f}; }
constexpr glm::vec4 white = rgb(0.95f, 0.95f, 0.93f);
constexpr glm::vec4 black = rgb(0.08f, 0.08f, 0.09f);
constexpr glm::vec4 red = rgb(0.85f, 0.12f, 0.1f);
constexpr glm::vec4 yellow = rgb(0.97f, 0.8f, 0.12f);
constexpr glm::vec4 grey = rgb(0.45f, 0.46f, 0.48f);
constexpr glm::vec4 steel = rgb(0.7f, 0.72f, 0.74f);
constexpr glm::vec4 asphalt = rgb(0.22f, 0.22f, 0.23f);

/// A box `size` big with its bottom centre at `at`, turned `yaw` degrees.
void box(MeshData& into, glm::vec3 at, glm::vec3 size, glm::vec4 colour, float yaw = 0.0f) {
    // The unit box stands on y = 0 instead of being centred there, so scaling its height leaves
    // its bottom at `at`.
    static const MeshData unit = engine::make_box({1, 1, 1}, {0, 0.5f, 0});
    glm::mat4 m = glm::translate(glm::mat4(1.0f), at);
    m = glm::rotate(m, glm::radians(yaw), glm::vec3(0, 1, 0));
    // The matrix works from right to left: scale, then yaw, then move. `size` is therefore
    // measured along the box's own sides, and turning it does not shear it.
    engine::append_mesh(into, unit, glm::scale(m, size), colour);
}

// The unit cylinder has radius 1 and height 1, so the scale factors are the metres asked for; x
// and z share `radius` to keep it round.
void pole(MeshData& into, glm::vec3 at, float height, float radius, glm::vec4 colour) {
    static const MeshData unit = engine::make_cylinder(1.0f, 1.0f, 8);
    engine::append_mesh(into, unit, glm::scale(glm::translate(glm::mat4(1.0f), at), {radius, height, radius}), colour);
}

/// A disc facing -Z (toward traffic coming along +Z), centred at `at`.
void disc(MeshData& into, glm::vec3 at, float radius, float thickness, glm::vec4 colour) {
    static const MeshData unit = engine::make_cylinder(1.0f, 1.0f, 16);
    glm::mat4 m = glm::translate(glm::mat4(1.0f), at);
    // Tips the cylinder's +Y axis over to -Z. The scale below comes before this turn, so its y
    // factor is the disc's thickness and not its height on the sign.
    m = glm::rotate(m, glm::radians(-90.0f), glm::vec3(1, 0, 0));
    engine::append_mesh(into, unit, glm::scale(m, {radius, thickness, radius}), colour);
}

/// A digit of seven bars, `height` tall, its bottom centre at `at`, on a plate facing -Z.
void digit(MeshData& into, int value, glm::vec3 at, float height, glm::vec4 colour) {
    // Bars: top, upper left, upper right, middle, lower left, lower right, bottom.
    static const int lit[10] = {0b1110111, 0b0010010, 0b1011101, 0b1011011, 0b0111010,
                                0b1101011, 0b1101111, 0b1010010, 0b1111111, 0b1111011};
    // Bar width, bar thickness and half the height. The 0.36 m digits of the speed sign get w =
    // 0.198, t = 0.047 and h = 0.18.
    const float w = height * 0.55f, t = height * 0.13f, h = height * 0.5f;
    const glm::vec3 bars[7][2] = {
        {{0, 2 * h - t, 0}, {w, t, 0.02f}},     {{-w / 2 + t / 2, h, 0}, {t, h, 0.02f}},
        {{w / 2 - t / 2, h, 0}, {t, h, 0.02f}}, {{0, h - t / 2, 0}, {w, t, 0.02f}},
        {{-w / 2 + t / 2, 0, 0}, {t, h, 0.02f}}, {{w / 2 - t / 2, 0, 0}, {t, h, 0.02f}},
        {{0, 0, 0}, {w, t, 0.02f}},
    };
    // The leftmost of the seven bits is bar 0, hence the shift by 6 - bar. For 1, 0b0010010 has
    // bits 4 and 1 set, which are bars 2 and 5: the two on the right.
    for (int bar = 0; bar < 7; ++bar)
        if (lit[value % 10] & (1 << (6 - bar))) box(into, at + bars[bar][0], bars[bar][1], colour);
}

/// A triangular warning sign on a post at `at`, facing -Z, with a black mark in the middle.
void warning_sign(MeshData& into, glm::vec3 at) {
    pole(into, at, 2.0f, 0.04f, grey);
    static const MeshData triangle = engine::make_cylinder(1.0f, 1.0f, 3);
    glm::mat4 m = glm::translate(glm::mat4(1.0f), at + glm::vec3(0, 2.45f, -0.05f));
    m = glm::rotate(m, glm::radians(-90.0f), glm::vec3(1, 0, 0));
    // Applied before the tilt above it, this turn takes the cylinder's +X to +Z, and the tilt then
    // takes that to +Y: what pointed along +X ends at the top of the sign.
    m = glm::rotate(m, glm::radians(-90.0f), glm::vec3(0, 1, 0));
    engine::append_mesh(into, triangle, glm::scale(m, {0.55f, 0.04f, 0.55f}), red);
    engine::append_mesh(into, triangle, glm::scale(glm::translate(m, {0, -0.5f, 0}), {0.4f, 0.05f, 0.4f}), white);
    // With the box below it this makes an exclamation mark: a bar from 2.28 to 2.5 m and a dot
    // from 2.2 to 2.25 m, with a 3 cm gap between them.
    box(into, at + glm::vec3(0, 2.28f, -0.09f), {0.06f, 0.22f, 0.02f}, black);
    box(into, at + glm::vec3(0, 2.2f, -0.09f), {0.06f, 0.05f, 0.02f}, black);
}

}  // namespace

MeshData bus_stop() {
    MeshData stop;
    const glm::vec4 frame = rgb(0.2f, 0.35f, 0.55f);
    // The shelter, 4 m along the road, open toward it (-X); its back wall of glass.
    for (float z : {-1.9f, 1.9f})
        for (float x : {0.2f, 1.8f}) box(stop, {x, 0, z}, {0.1f, 2.5f, 0.1f}, frame);
    // The roof rests on the posts' tops at 2.5 m and reaches past them on all sides: x from -0.1
    // to 2.1, z from -2.15 to 2.15.
    box(stop, {1.0f, 2.5f, 0}, {2.2f, 0.12f, 4.3f}, frame);
    box(stop, {1.85f, 0.3f, 0}, {0.04f, 2.0f, 3.8f}, rgb(0.6f, 0.75f, 0.85f));
    // Only the +Z end gets a pane; the end toward oncoming traffic stays open.
    box(stop, {1.0f, 0.3f, 1.9f}, {1.5f, 2.0f, 0.04f}, rgb(0.6f, 0.75f, 0.85f));
    // The bench, and a timetable board.
    box(stop, {1.45f, 0.45f, 0}, {0.45f, 0.08f, 3.0f}, rgb(0.55f, 0.35f, 0.2f));
    // Each leg is 0.45 m high, exactly where the seat's underside lies; change both together.
    box(stop, {1.45f, 0, -1.2f}, {0.4f, 0.45f, 0.08f}, grey);
    box(stop, {1.45f, 0, 1.2f}, {0.4f, 0.45f, 0.08f}, grey);
    // Its back is at x = 1.825, just in front of the glass that begins at 1.83, so the two
    // surfaces do not fight for the same depth.
    box(stop, {1.8f, 1.0f, -1.0f}, {0.05f, 1.0f, 0.8f}, white);
    // The stop sign: a yellow disc with a green rim, beside the shelter.
    pole(stop, {0.3f, 0, -3.0f}, 2.6f, 0.05f, grey);
    disc(stop, {0.3f, 2.8f, -3.0f}, 0.4f, 0.05f, rgb(0.1f, 0.5f, 0.25f));
    // Both discs are equally thick, so the shift of 3 cm toward -Z is what brings the yellow one
    // to the front; the 8 cm difference in radius is the rim left showing.
    disc(stop, {0.3f, 2.8f, -3.03f}, 0.32f, 0.05f, yellow);
    return stop;
}

// Flat boxes 5 mm thick make the paint. Only the outline follows `length`; the three bars in the
// middle keep their places at z = -1.5, 0 and 1.5, so a bay has to be longer than about 3.5 m to
// hold them.
MeshData bus_bay(float length) {
    MeshData bay;
    const float y = 0.055f;
    for (float x : {-1.6f, 1.6f}) box(bay, {x, y, 0}, {0.18f, 0.005f, length}, yellow);
    // The side lines are centred on 1.6 and 0.18 wide, so their outer edges lie at 1.69; twice
    // that is 3.38, which closes the corners flush.
    for (float z : {-length / 2, length / 2}) box(bay, {0, y, z}, {3.38f, 0.005f, 0.18f}, yellow);
    // Zigzags are hard to read at speed; the word-like bars say "bus stop" well enough.
    for (int i = 0; i < 3; ++i) box(bay, {0, y, -1.5f + 1.5f * static_cast<float>(i)}, {1.6f, 0.005f, 0.35f}, yellow);
    return bay;
}

// Camera and warning sign are one mesh with its origin at the camera's pole, so they are placed
// together and a positive `warning_at` puts the sign where traffic passes it first.
MeshData speed_camera(float warning_at) {
    MeshData camera;
    pole(camera, {0, 0, 0}, 3.6f, 0.1f, grey);
    box(camera, {0, 3.4f, -0.1f}, {0.5f, 0.6f, 0.8f}, rgb(0.85f, 0.75f, 0.15f));
    // The lens sits against the housing's front face at z = -0.5 and is centred on its height:
    // 3.55 to 3.85 within 3.4 to 4.0.
    box(camera, {0, 3.55f, -0.55f}, {0.3f, 0.3f, 0.1f}, black);
    warning_sign(camera, {0, 0, -warning_at});
    return camera;
}

// The face is built in layers toward -Z: red disc, white disc, digits. The red shows as a ring
// because the white disc is 0.12 m smaller in radius.
MeshData speed_limit_sign(int kmh) {
    MeshData sign;
    pole(sign, {0, 0, 0}, 2.4f, 0.05f, grey);
    disc(sign, {0, 2.8f, 0.0f}, 0.55f, 0.04f, red);
    disc(sign, {0, 2.8f, -0.03f}, 0.43f, 0.04f, white);
    const std::string digits = std::to_string(kmh);
    // Centres the number on the pole whatever its digit count: 50 puts its digits at x = -0.15 and
    // 0.15, 100 at -0.3, 0 and 0.3. A digit starting at 2.62 and 0.36 tall has its middle at 2.8,
    // the discs' centre.
    const float step = 0.3f, first = -step * 0.5f * static_cast<float>(digits.size() - 1);
    for (std::size_t i = 0; i < digits.size(); ++i)
        digit(sign, digits[i] - '0', {first + step * static_cast<float>(i), 2.62f, -0.07f}, 0.36f, black);
    return sign;
}

MeshData end_of_limit_sign() {
    MeshData sign;
    pole(sign, {0, 0, 0}, 2.4f, 0.05f, grey);
    disc(sign, {0, 2.8f, 0.0f}, 0.5f, 0.04f, white);
    box(sign, {0, 2.55f, -0.06f}, {0.9f, 0.12f, 0.02f}, black, 0.0f);
    return sign;
}

MeshData toll_plaza(float width, float middle) {
    MeshData plaza;
    // The pillars' centres stand 0.8 m outside the road. With `width` 14 and `middle` -3 they are
    // at x = -10.8 and 4.8, and everything spanning the road is measured from these two.
    const float left = middle - width / 2 - 0.8f, right = middle + width / 2 + 0.8f;
    const glm::vec4 roof = rgb(0.2f, 0.4f, 0.7f);
    for (float x : {left, right})
        for (float z : {-3.0f, 3.0f}) box(plaza, {x, 0, z}, {0.5f, 5.5f, 0.5f}, steel);
    // The extra metre covers the pillars' outer halves and leaves 0.25 m of overhang at each side.
    box(plaza, {middle, 5.5f, 0}, {right - left + 1.0f, 0.6f, 7.0f}, roof);
    // The roof's front face is at z = -3.5; this band straddles it and shows 4.5 cm in front.
    box(plaza, {middle, 5.45f, -3.52f}, {right - left, 0.5f, 0.05f}, white);
    // The booth on the island between the carriageways.
    box(plaza, {middle - 1.2f, 0, 0}, {1.6f, 0.2f, 8.0f}, rgb(0.8f, 0.78f, 0.72f));
    box(plaza, {middle - 1.2f, 0.2f, 0}, {1.3f, 2.4f, 2.2f}, rgb(0.9f, 0.9f, 0.88f));
    // One box serves as the windows of both sides: 4 cm wider than the booth, it stands 2 cm out
    // of each side wall, while its ends stay hidden inside.
    box(plaza, {middle - 1.2f, 1.3f, 0}, {1.34f, 0.8f, 1.6f}, rgb(0.3f, 0.45f, 0.6f));
    box(plaza, {middle - 1.2f, 2.6f, 0}, {1.5f, 0.15f, 2.4f}, roof);
    return plaza;
}

MeshData barrier_post() {
    MeshData post;
    box(post, {0, 0, 0}, {0.4f, 1.2f, 0.4f}, white);
    return post;
}

// The near end is at x = 0 and the origin lies on the arm's centre line, because the box is
// lowered by half its thickness. Turning the object about its origin thus swings the arm about the
// hinge.
MeshData barrier_arm() {
    MeshData arm;
    box(arm, {2.0f, -0.06f, 0}, {4.0f, 0.12f, 0.12f}, white);
    return arm;
}

// Parts run outward from the road along +X: price sign, pumps under the canopy, then the shop.
// `depth` is the canopy's length along the road, and the forecourt reaches 3 m beyond it at both
// ends, which leaves room for the price sign in front.
MeshData fuel_station(float depth) {
    MeshData station;
    const glm::vec4 canopy = rgb(0.1f, 0.55f, 0.3f);
    // The forecourt beside the road, 12 m wide.
    box(station, {7.0f, 0, 0}, {12.0f, 0.16f, depth + 6.0f}, rgb(0.6f, 0.6f, 0.6f));
    for (float x : {3.0f, 11.0f})
        for (float z : {-depth / 3, depth / 3}) box(station, {x, 0, z}, {0.45f, 5.0f, 0.45f}, white);
    box(station, {7.0f, 5.0f, 0}, {10.5f, 0.7f, depth}, canopy);
    box(station, {7.0f, 5.0f, -depth / 2 - 0.01f}, {10.5f, 0.3f, 0.05f}, yellow);
    for (float z : {-depth / 4, depth / 4}) {
        // The island stands on the 0.16 m slab and is 0.2 m high, so the pumps on it start at
        // 0.36.
        box(station, {7.0f, 0.16f, z}, {1.0f, 0.2f, 2.4f}, rgb(0.8f, 0.8f, 0.78f));
        for (float dz : {-0.6f, 0.6f}) {
            box(station, {7.0f, 0.36f, z + dz}, {0.7f, 1.6f, 0.5f}, red);
            // The screen lies on the pump's -Z face, which is 0.25 m from its centre.
            box(station, {7.0f, 1.3f, z + dz - 0.26f}, {0.5f, 0.35f, 0.02f}, rgb(0.2f, 0.25f, 0.3f));
        }
    }
    // The shop behind, and the tall price sign by the road.
    box(station, {16.5f, 0, 0}, {6.0f, 3.6f, 10.0f}, rgb(0.92f, 0.92f, 0.9f));
    box(station, {13.45f, 0.4f, 0}, {0.05f, 2.2f, 6.0f}, rgb(0.3f, 0.45f, 0.6f));
    box(station, {16.5f, 3.6f, 0}, {6.3f, 0.4f, 10.3f}, canopy);
    box(station, {1.5f, 0, -depth / 2 - 2.0f}, {0.3f, 5.0f, 0.3f}, grey);
    box(station, {1.5f, 5.0f, -depth / 2 - 2.0f}, {1.6f, 2.2f, 0.25f}, canopy);
    // Fixed arithmetic picks the prices, so each station shows the same: 185 on the lower row and
    // 418 on the upper.
    for (int row = 0; row < 2; ++row)
        for (int d = 0; d < 3; ++d)
            digit(station, (row * 3 + d * 7 + 1) % 10, {1.0f + 0.5f * static_cast<float>(d), 5.3f + 1.0f * static_cast<float>(row), -depth / 2 - 2.14f},
                  0.6f, white);
    return station;
}

// Both beacons stand left of the crossing, at its near and far ends, and the warning sign stands
// on the right, 1 m before it. For `size` 4 the poles are at x = -2.4 and z = -2.4 and 2.4.
MeshData crossing_beacons(float size) {
    MeshData crossing;
    for (float z : {-size / 2 - 0.4f, size / 2 + 0.4f}) {
        pole(crossing, {-size / 2 - 0.4f, 0, z}, 2.4f, 0.06f, black);
        // The white bands are 5 mm larger in radius than the black pole; at the same radius they
        // would flicker against it.
        pole(crossing, {-size / 2 - 0.4f, 0.8f, z}, 0.3f, 0.065f, white);
        pole(crossing, {-size / 2 - 0.4f, 1.6f, z}, 0.3f, 0.065f, white);
        box(crossing, {-size / 2 - 0.4f, 2.4f, z}, {0.35f, 0.35f, 0.35f}, rgb(1.0f, 0.6f, 0.1f));
    }
    warning_sign(crossing, {size / 2 + 1.0f, 0, -size / 2 - 1.0f});
    return crossing;
}

// Heights here fit `water_surface`, which lies at 0.3: above the bed's top at 0.12 and below the
// rim's top at 0.4.
MeshData pond_rim(float size) {
    MeshData rim;
    const glm::vec4 stone = rgb(0.58f, 0.56f, 0.52f);
    const float half = size / 2;
    for (float side : {-1.0f, 1.0f}) {
        // These two sides are longer by both stone widths and fill the corners; the other two fit
        // between them. For `size` 6 they cover x = 3 to 3.6 and z = -3.6 to 3.6.
        box(rim, {side * (half + 0.3f), 0, 0}, {0.6f, 0.4f, size + 1.2f}, stone);
        box(rim, {0, 0, side * (half + 0.3f)}, {size, 0.4f, 0.6f}, stone);
    }
    // The bed, dark under the water.
    box(rim, {0, 0, 0}, {size, 0.12f, size}, rgb(0.15f, 0.2f, 0.22f));
    return rim;
}

MeshData water_surface(float size) {
    MeshData water = engine::make_plane(size, size);
    // Only the height changes, so the flat plane's normals stay right.
    for (engine::Vertex& v : water.vertices) v.position.y = 0.3f;
    return water;
}

// The ground is flat and is not cut, so the hole stands on top of it: a black slab inside a raised
// lip, with dark colours giving the depth. `size` must exceed 1.8, twice `slope`, or the funnel's
// sides would meet and cross.
MeshData road_works(float size) {
    MeshData works;
    const float half = size / 2;
    // Where the ground has fallen away: a black drop inside a funnel of broken earth.
    const float lip = 0.35f, floor_y = 0.2f, slope = 0.9f;
    box(works, {0, 0, 0}, {size, floor_y, size}, rgb(0.03f, 0.03f, 0.035f));
    const glm::vec4 earth = rgb(0.42f, 0.3f, 0.2f), deep = rgb(0.08f, 0.06f, 0.05f);
    for (int side = 0; side < 4; ++side) {
        // One side is described at +Z and turned for the other three: +X, -Z and -X in that order.
        // `at` turns points the same way as the yaw given to `box`, so wall and funnel stay
        // together.
        const float turn = glm::radians(90.0f * static_cast<float>(side));
        const auto at = [&](float x, float y, float z) {
            return glm::vec3(x * std::cos(turn) + z * std::sin(turn), y, -x * std::sin(turn) + z * std::cos(turn));
        };
        // The funnel's side: from the lip at the edge down and in to the drop.
        const glm::vec3 corners[4] = {at(-half, lip, half), at(half, lip, half), at(half - slope, floor_y + 0.01f, half - slope),
                                      at(-half + slope, floor_y + 0.01f, half - slope)};
        // In this corner order the cross product points up and toward the hole. All four corners
        // lie in one plane, so one normal serves them.
        const glm::vec3 normal = glm::normalize(glm::cross(corners[1] - corners[0], corners[2] - corners[0]));
        // Taken before the corners are added: indices count from the start of the whole mesh,
        // which already holds the slab and earlier sides.
        const auto first = static_cast<std::uint32_t>(works.vertices.size());
        for (int i = 0; i < 4; ++i) works.vertices.push_back({corners[i], normal, {0, 0}, i < 2 ? earth : deep});
        works.indices.insert(works.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
        box(works, at(0.0f, 0.0f, half + 0.05f), {size + 0.2f, lip, 0.1f}, earth, 90.0f * static_cast<float>(side));
        // Rocks and broken slabs of asphalt along the edge, some tipped toward the drop.
        for (int k = 0; k < 4; ++k) {
            // Sine and cosine of the counters stand in for chance, so the rubble is the same on
            // every build. The offset stays between 0.05 and 0.65 of a quarter side, which keeps
            // each piece's centre in its own quarter. With `size` 6, side 0 and k = 0 it is at -3
            // + 6 * 0.35 / 4 = -2.475.
            const float t = -half + size * (static_cast<float>(k) + 0.35f + 0.3f * std::sin(static_cast<float>(side * 7 + k * 3))) / 4.0f;
            const float s = 0.5f + 0.25f * std::cos(static_cast<float>(side * 5 + k));
            const glm::vec4 colour = k % 2 == 0 ? rgb(0.5f, 0.48f, 0.45f) : asphalt;
            glm::mat4 m = glm::translate(glm::mat4(1.0f), at(t, 0.0f, half + 0.15f));
            m = glm::rotate(m, turn + static_cast<float>(k) * 0.7f, glm::vec3(0, 1, 0));
            // Even pieces are thick rocks leaning 8 degrees, odd ones thin slabs leaning 20. The
            // lean is applied before the yaw, so its direction turns with the piece.
            m = glm::rotate(m, glm::radians(k % 2 == 0 ? 8.0f : 20.0f), glm::vec3(1, 0, 0));
            static const MeshData unit = engine::make_box({1, 1, 1}, {0, 0.5f, 0});
            engine::append_mesh(works, unit, glm::scale(m, {s * 1.6f, s * (k % 2 == 0 ? 0.8f : 0.25f), s * 1.1f}), colour);
        }
    }
    // Striped boards on legs on three sides, open to the road's side (-X).
    auto board = [&](glm::vec3 at, float length, float yaw) {
        // Here `yaw` only chooses the axis: 0 runs the board along z, other values along x. For
        // `length` 6 the stripes are 1 m long and centred at -2.5, -1.5 and so on to 2.5.
        for (int stripe = 0; stripe < 6; ++stripe) {
            const float offset = -length / 2 + length / 6.0f * (static_cast<float>(stripe) + 0.5f);
            const glm::vec3 along = yaw == 0.0f ? glm::vec3(0, 0, offset) : glm::vec3(offset, 0, 0);
            box(works, at + along + glm::vec3(0, 0.8f, 0), yaw == 0.0f ? glm::vec3(0.05f, 0.3f, length / 6) : glm::vec3(length / 6, 0.3f, 0.05f),
                stripe % 2 == 0 ? red : white);
        }
        // The legs are 0.85 m high and the board starts at 0.8, so they reach 5 cm into it.
        for (float end : {-length / 2, length / 2}) {
            const glm::vec3 leg = yaw == 0.0f ? glm::vec3(0, 0, end) : glm::vec3(end, 0, 0);
            box(works, at + leg, {0.08f, 0.85f, 0.08f}, grey);
        }
    };
    board({half + 0.4f, 0, 0}, size, 0.0f);
    board({0, 0, -half - 0.4f}, size, 90.0f);
    board({0, 0, half + 0.4f}, size, 90.0f);
    static const MeshData cone = engine::make_cone(0.25f, 0.7f, 8);
    // For `size` 6 the cones stand at z = -3, -1, 1 and 3.
    for (float z = -half; z <= half; z += size / 3)
        engine::append_mesh(works, cone, glm::translate(glm::mat4(1.0f), {-half - 0.5f, 0, z}), rgb(1.0f, 0.45f, 0.05f));
    warning_sign(works, {-half - 1.5f, 0, -half - 2.0f});
    return works;
}

MeshData parking_bay(float width, float length) {
    MeshData bay;
    box(bay, {0, 0, 0}, {width, 0.17f, length}, asphalt);
    for (float x : {-width / 2 + 0.1f, width / 2 - 0.1f}) box(bay, {x, 0.17f, 0}, {0.15f, 0.01f, length - 0.2f}, white);
    // Only the +Z end is closed by a line, so the bay is open toward -Z.
    box(bay, {0, 0.17f, length / 2 - 0.1f}, {width, 0.01f, 0.15f}, white);
    // A blue "P" sign.
    pole(bay, {width / 2 + 0.5f, 0, -length / 2}, 2.2f, 0.04f, grey);
    box(bay, {width / 2 + 0.5f, 2.2f, -length / 2}, {0.6f, 0.6f, 0.04f}, rgb(0.1f, 0.3f, 0.75f));
    // A stem and a solid block near its top form the letter; they lie on the plate's -Z face and
    // so read from the open end.
    box(bay, {width / 2 + 0.4f, 2.3f, -length / 2 - 0.03f}, {0.08f, 0.4f, 0.02f}, white);
    box(bay, {width / 2 + 0.52f, 2.52f, -length / 2 - 0.03f}, {0.2f, 0.16f, 0.02f}, white);
    return bay;
}

MeshData detour_sign() {
    MeshData sign;
    for (float x : {-0.6f, 0.6f}) pole(sign, {x, 0, 0}, 1.6f, 0.04f, grey);
    box(sign, {0, 1.6f, 0}, {1.8f, 0.8f, 0.05f}, yellow);
    static const MeshData arrow = engine::make_cone(0.25f, 0.5f, 3);
    glm::mat4 m = glm::translate(glm::mat4(1.0f), {0.3f, 2.0f, -0.05f});
    // Turns the cone's tip from +Y to +X, so that the arrow points right for traffic coming along
    // +Z.
    engine::append_mesh(sign, arrow, glm::rotate(m, glm::radians(-90.0f), glm::vec3(0, 0, 1)), black);
    box(sign, {-0.2f, 1.95f, -0.05f}, {0.6f, 0.1f, 0.02f}, black);
    return sign;
}

MeshData guidance_arrow() {
    MeshData arrow;
    const glm::vec4 bright = rgb(1.0f, 0.85f, 0.1f);
    // Flat, like a sign painted in the air, so it reads from the chase camera above and behind.
    box(arrow, {0, 0, -0.9f}, {0.9f, 0.25f, 2.2f}, bright);
    // A four-sided cone laid along +Z and flattened: a diamond base, a point ahead.
    static const MeshData head = engine::make_cone(1.0f, 1.6f, 4);
    glm::mat4 m = glm::translate(glm::mat4(1.0f), {0, 0.125f, 0.2f});
    // Takes the cone's tip to +Z and its own z axis to the vertical. That is why the z factor of
    // 0.25 in the scale below flattens the head's height and leaves its width alone.
    m = glm::rotate(m, glm::radians(90.0f), glm::vec3(1, 0, 0));
    engine::append_mesh(arrow, head, glm::scale(m, {1.0f, 1.0f, 0.25f}), bright);
    return arrow;
}

}  // namespace busline::world
