#include "src/scenes/map_marks.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/mesh.hpp"
#include "engine/render/scene_view.hpp"
#include "src/scenes/props.hpp"
#include "src/scenes/zone_props.hpp"
#include "src/world/guide_marks.hpp"
#include "src/world/props.hpp"
#include "src/world/road_geometry.hpp"

namespace busline::scenes {

namespace {

/// Map marks float this high, over the roofs of the low buildings and under the map camera.
constexpr float line_height = 20.0f;
constexpr float line_width = 3.0f;

// Assigning the layers, not adding to them, takes the mark off whatever the renderer started with.
// The renderer can be dereferenced unchecked because add_mesh adds one when the object has none.
engine::GameObject& mark(engine::GameObject& parent, std::string name, const MeshRef& mesh) {
    auto& object = parent.add_child(std::move(name));
    add_mesh(object, mesh, world_paint());
    object.get_component<engine::Renderer>()->layers = map_layer;
    return object;
}

MeshRef disc(glm::vec4 colour) {
    engine::MeshData made;
    engine::append_mesh(made, engine::make_cylinder(5.0f, 0.3f, 16), glm::mat4(1.0f), colour);
    return std::make_shared<const engine::MeshData>(std::move(made));
}

/// The stretch being driven glows, so that it stands out over everything else on the map.
const engine::MaterialRef& map_glow() {
    static const engine::MaterialRef material = [] {
        auto made = paint("MapGlow", {1.0f, 1.0f, 1.0f, 1.0f});
        made->emission = {0.3f, 0.3f, 0.3f, 1.0f};
        return made;
    }();
    return material;
}

/// A box a segment of `route`, a little longer so the corners close, `width` wide and `lift`
/// over the marks' height.
MeshRef line_along(const std::vector<glm::vec2>& route, float width, float lift, glm::vec4 colour) {
    engine::MeshData line;
    for (std::size_t i = 1; i < route.size(); ++i) {
        const glm::vec2 a = route[i - 1], b = route[i];
        const float length = glm::distance(a, b);
        if (length <= 0.0f) continue;
        glm::mat4 m = glm::translate(glm::mat4(1.0f), world::on_ground((a + b) * 0.5f) + glm::vec3(0, line_height + lift, 0));
        m = glm::rotate(m, glm::radians(world::yaw_of(b - a)), glm::vec3(0, 1, 0));
        engine::append_mesh(line, engine::make_box({width, 0.2f, length + width}), m, colour);
    }
    return std::make_shared<const engine::MeshData>(std::move(line));
}

/// The part of `route` from `from` to `to` metres along it.
std::vector<glm::vec2> stretch_of(const std::vector<glm::vec2>& route, float from, float to) {
    std::vector<glm::vec2> part{world::spot_along(route, from).point};
    float along = 0.0f;
    for (std::size_t i = 1; i < route.size(); ++i) {
        along += glm::distance(route[i - 1], route[i]);
        if (along > from && along < to) part.push_back(route[i]);
    }
    part.push_back(world::spot_along(route, to).point);
    return part;
}

}  // namespace

// Adds the bit and keeps the others, so the object stays visible where it was. Only its own
// renderer is touched: children need their own call, and an object without a renderer is left
// alone.
void show_on_map(engine::GameObject& object) {
    if (auto* renderer = object.get_component<engine::Renderer>()) renderer->layers |= plan_layer;
}

void add_route_line(engine::GameObject& route_object, const std::vector<glm::vec2>& route) {
    // The whole route, muted: the stretch being driven is drawn over it in the guide's colour.
    mark(route_object, "RouteMapLine", line_along(route, line_width, 0.0f, {0.55f, 0.6f, 0.7f, 1.0f}));
}

void add_route_leg_line(engine::GameObject& line, const std::vector<glm::vec2>& route, float from, float to) {
    add_mesh(line, line_along(stretch_of(route, from, to), line_width * 2.0f, 0.3f, world::guide_colour), map_glow());
    line.get_component<engine::Renderer>()->layers = map_layer;
}

void add_stop_pin(engine::GameObject& stop, bool stand) {
    static const MeshRef station_pin = disc({0.15f, 0.85f, 0.3f, 1.0f});
    static const MeshRef stand_pin = disc({0.95f, 0.2f, 0.2f, 1.0f});
    // Half a metre above the route line, with the bus arrow another half above that, so the marks
    // stack in a fixed order.
    mark(stop, stop.name() + "MapPin", stand ? stand_pin : station_pin).transform().local_position = {0.0f, line_height + 0.5f, 0.0f};
}

void add_bus_marker(engine::GameObject& bus) {
    static const MeshRef arrow = [] {
        engine::MeshData made;
        engine::append_mesh(made, world::guidance_arrow(), glm::scale(glm::mat4(1.0f), glm::vec3(4.0f)), {1.0f, 1.0f, 1.0f, 1.0f});
        return std::make_shared<const engine::MeshData>(std::move(made));
    }();
    mark(bus, "MapMarker", arrow).transform().local_position = {0.0f, line_height + 1.0f, 0.0f};
}

}  // namespace busline::scenes
