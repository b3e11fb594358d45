#include "src/world/guide_marks.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include "src/world/road_geometry.hpp"

namespace busline::world {

namespace {

/// A bar lying flat on the road, `length` long along its own +Z after turning `yaw` degrees.
void flat_bar(engine::MeshData& into, glm::vec3 at, float yaw, float length, float width) {
    static const engine::MeshData unit = engine::make_box({1, 1, 1});
    glm::mat4 m = glm::translate(glm::mat4(1.0f), at);
    m = glm::rotate(m, glm::radians(yaw), glm::vec3(0, 1, 0));
    engine::append_mesh(into, unit, glm::scale(m, {width, 0.02f, length}), guide_colour);
}

/// A bar standing in the board's plane (facing -Z), from `a` to `b` on it.
void sign_bar(engine::MeshData& into, glm::vec2 a, glm::vec2 b, float width, glm::vec4 colour) {
    static const engine::MeshData unit = engine::make_box({1, 1, 1});
    const glm::vec2 d = b - a;
    glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3((a + b) * 0.5f, -0.08f));
    m = glm::rotate(m, std::atan2(d.y, d.x), glm::vec3(0, 0, 1));
    engine::append_mesh(into, unit, glm::scale(m, {glm::length(d) + width, width, 0.06f}), colour);
}

}  // namespace

engine::MeshData route_chevrons(const std::vector<glm::vec2>& route, float from, float to, float spacing) {
    engine::MeshData made;
    // Each chevron two arms meeting at its point, ahead, just over the road's paint.
    constexpr float arm = 1.5f, width = 0.35f, lift = 0.04f;
    for (float at = from + spacing * 0.5f; at < to; at += spacing) {
        const LineSpot spot = spot_along(route, at);
        const float yaw = yaw_of(spot.direction);
        const glm::vec2 back = -spot.direction * (arm * 0.5f * 0.7f);
        for (float side : {-1.0f, 1.0f}) {
            const glm::vec2 middle = spot.point + back + right_of(spot.direction) * (side * arm * 0.5f * 0.7f);
            flat_bar(made, on_ground(middle) + glm::vec3(0.0f, lift, 0.0f), yaw - side * 45.0f, arm, width);
        }
    }
    return made;
}

engine::MeshData turn_sign(bool left) {
    engine::MeshData made;
    // Drawn on a board of 3.6 by 2.4 units, then grown to the sign's size.
    const glm::vec2 size{3.6f, 2.4f};
    static const engine::MeshData unit = engine::make_box({1, 1, 1});
    engine::append_mesh(made, unit, glm::scale(glm::translate(glm::mat4(1.0f), {0.0f, size.y * 0.5f, 0.0f}), {size.x, size.y, 0.1f}),
                        {0.05f, 0.12f, 0.3f, 1.0f});
    // A white rim, so the board stands out against a dark street.
    const float w = size.x * 0.5f - 0.08f, h = size.y - 0.08f;
    for (auto [a, b] : {std::pair{glm::vec2(-w, 0.08f), glm::vec2(w, 0.08f)}, {glm::vec2(-w, h), glm::vec2(w, h)},
                        {glm::vec2(-w, 0.08f), glm::vec2(-w, h)}, {glm::vec2(w, 0.08f), glm::vec2(w, h)}})
        sign_bar(made, a, b, 0.08f, {0.95f, 0.95f, 0.95f, 1.0f});
    made.parts = {0, static_cast<std::uint32_t>(made.indices.size())};
    // The arrow: up from the bottom, then across to the turn's side, with its head there.
    const float s = left ? -1.0f : 1.0f;
    const glm::vec4 arrow = guide_colour;
    sign_bar(made, {-s * 0.7f, 0.45f}, {-s * 0.7f, 1.35f}, 0.34f, arrow);
    sign_bar(made, {-s * 0.7f, 1.35f}, {s * 0.9f, 1.35f}, 0.34f, arrow);
    sign_bar(made, {s * 1.3f, 1.35f}, {s * 0.75f, 1.9f}, 0.3f, arrow);
    sign_bar(made, {s * 1.3f, 1.35f}, {s * 0.75f, 0.8f}, 0.3f, arrow);
    const float grow = turn_sign_size.x / size.x;
    for (engine::Vertex& v : made.vertices) v.position *= grow;
    return made;
}

}  // namespace busline::world
