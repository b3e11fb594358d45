/*
 * Sets up a still picture in the engine's scene: sky and ambient light, a sun, a slab of road with
 * two edge lines, the bus at its default transform and one camera aimed at it. Nothing is
 * returned, and the maskable flag changes only the camera's angle.
 */
#include "src/scenes/icon_scene.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/scene_view.hpp"
#include "src/scenes/props.hpp"

namespace busline::scenes {

void build_icon_scene(engine::Engine& engine, bool maskable) {
    auto sky = engine::make_material("IconSky");
    sky->color = {0.02f, 0.16f, 0.36f, 1.0f};
    engine.render_settings().skybox = sky;
    engine.render_settings().ambient = {0.45f, 0.45f, 0.5f, 1.0f};

    auto& sun = engine.create_object("IconSun");
    sun.transform().local_rotation = glm::quatLookAtLH(glm::normalize(glm::vec3(-0.4f, -0.8f, -0.5f)), glm::vec3(0, 1, 0));
    sun.add_component<engine::Light>().intensity = 1.1f;

    auto& road = engine.create_object("IconRoad");
    road.transform().local_scale = {9.0f, 0.2f, 60.0f};
    road.transform().local_position = {0.0f, -0.1f, 0.0f};
    add_mesh(road, unit_box_mesh(), paint("IconRoadSurface", {0.22f, 0.23f, 0.25f, 1.0f}));
    for (float side : {-3.9f, 3.9f}) {
        auto& line = engine.create_object("IconRoadLine");
        // Centred at -0.09 and 0.22 high, a line has its top 2 cm above the road's top at 0, so
        // the two faces do not flicker against each other.
        line.transform().local_scale = {0.25f, 0.22f, 60.0f};
        line.transform().local_position = {side, -0.09f, 0.0f};
        add_mesh(line, unit_box_mesh(), paint("IconRoadLinePaint", {0.95f, 0.95f, 0.9f, 1.0f}));
    }

    auto& bus = engine.create_object("IconBus");
    add_mesh(bus, bus_mesh(), paint("IconBusBody", {0.95f, 0.75f, 0.1f, 1.0f}));

    // Three-quarters from the front and a little above, the bus filling the picture.
    auto& eye = engine.create_object("IconCamera");
    const glm::vec3 from{9.0f, 4.0f, 10.0f}, at{0.0f, 1.5f, -0.5f};
    eye.transform().local_position = from;
    eye.transform().local_rotation = glm::quatLookAtLH(glm::normalize(at - from), glm::vec3(0, 1, 0));
    auto& camera = eye.add_component<engine::Camera>();
    camera.aspect = 1.0f;
    // A wider angle draws the bus smaller: tan 23° / tan 29° is about 0.77, so a maskable icon
    // shows it at some 77 % of its plain size.
    camera.field_of_view = maskable ? 58.0f : 46.0f;
}

}  // namespace busline::scenes
