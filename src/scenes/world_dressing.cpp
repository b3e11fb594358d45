#include "src/scenes/world_dressing.hpp"

#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/euler_angles.hpp"
#include "engine/render/scene_view.hpp"
#include "src/frontend/graphics_quality.hpp"
#include "src/scenes/props.hpp"
#include "src/world/pedestrians.hpp"
#include "src/world/scenery_traffic.hpp"
#include "src/world/world_kit.hpp"
#include "src/world/sky_light.hpp"
#include "src/world/snow_fall.hpp"
#include "src/world/street_lamps.hpp"
#include "src/world/town_ambience.hpp"
#include "src/world/traffic_lights.hpp"

namespace busline::scenes {

namespace {

using engine::GameObject;


engine::MaterialRef sky(std::string name, const char* texture, engine::Color tint) {
    auto material = engine::make_material(std::move(name), engine::find_shader("Skybox"));
    material->main_texture = engine::texture(texture);
    material->color = tint;
    return material;
}

}  // namespace

WorldDressing dress_world(engine::Engine& engine, zo_EName environment, float time_of_day) {
    WorldDressing world;

    auto& sun = engine.create_object("Sun").add_component<engine::Light>();
    sun.intensity = 1.1f;
    sun.color = {1.0f, 0.96f, 0.88f, 1.0f};

    auto& dome = engine.create_object("StarDome");
    dome.transform().local_scale = glm::vec3(900.0f);
    auto stars = engine::make_material("Stars", engine::find_shader("Transparent/Diffuse"));
    auto star_points = engine::texture("stars");
    // Fine enough that a star is a point, not a smudge, across the whole sky.
    star_points->width = 2048;
    star_points->height = 1024;
    star_points->mipmaps = false;
    stars->main_texture = star_points;
    // Clear until the day clock's first frame says how far into the night it is.
    stars->color = {1.0f, 1.0f, 1.0f, 0.0f};
    add_mesh(dome, sphere_mesh(), stars);
    dome.get_component<engine::Renderer>()->sky = true;

    // The whole world stands on the ground at y = 0.
    engine.render_settings().ground_occlusion = 0.45f;

    auto& day_object = engine.create_object("DayAndNight");
    auto& day = day_object.add_component<DayAndNightControl>();
    day_object.add_component<SkyLight>().day = day;
    day.StarDome = dome;
    day.directionalLight = sun;
    day.currentTime = time_of_day;
    world.day_and_night = day;

    world.road = engine::make_material("Road");
    world.road_sides = engine::make_material("RoadSides");

    auto& dressing = engine.create_object("Environment").add_component<zo_EnvirementManager>();
    dressing.EnvirementName = environment;
    dressing.SnowSkyBox = sky("SnowSky", "snow sky", {0.86f, 0.9f, 0.96f, 1.0f});
    dressing.ForestSkyBox = sky("ForestSky", "forest sky", {0.55f, 0.75f, 0.95f, 1.0f});
    dressing.RoadSides = world.road_sides;
    dressing.Road = world.road;
    dressing.SnowTexture = engine::texture("snow");
    // The markings are drawn over the roads, so the surface itself is plain asphalt.
    dressing.SnowRoadTexture = engine::texture("road_surface");
    dressing.ForestRoadTexture = engine::texture("road_surface");
    dressing.ForestSideTexture = engine::texture("forest_ground");
    // The world builder fills the scenery groups with the level's trees.
    dressing.SnowEnvirementEelemets = engine.create_object("SnowScenery");
    dressing.SnowFall = engine.create_object("SnowFall");
    auto& flakes = dressing.SnowFall->add_child("SnowFlakes");
    // Soft specks, not facets: a round spot clear at its rim, blended over the view, each square
    // one face seen from both sides.
    auto flake_paint = engine::make_material("SnowFlakes", engine::find_shader("Transparent/Diffuse"));
    flake_paint->color = {1.0f, 1.0f, 1.0f, 0.9f};
    flake_paint->double_sided = true;
    auto speck = engine::texture("soft_spot");
    speck->width = speck->height = 32;
    flake_paint->main_texture = speck;
    // Bright in the shade and under a grey sky, as snow against the light is.
    flake_paint->emission = {0.45f, 0.46f, 0.5f, 1.0f};
    // Only where it snows: elsewhere the snow fall stays hidden, and its thousands of flakes
    // would only take memory. A weak phone's flakes are fewer: under software GL each costs
    // its share of the frame.
    const bool snowing = environment == zo_EName::Snow;
    const int per_tile[] = {120, 180, 240};
    const auto tile = std::make_shared<const engine::MeshData>(
        snowing ? world::snow_flakes(per_tile[static_cast<int>(stored_graphics_quality(engine.store()))], 17u)
                : engine::MeshData{});
    for (int i = 0; i < world::snow_tiles; ++i) {
        auto& part = flakes.add_child("SnowTile" + std::to_string(i + 1));
        part.transform().local_position = world::snow_tile_corner(i);
        add_mesh(part, tile, flake_paint);
    }
    flakes.add_component<world::FallingSnow>();
    dressing.ForestEnvirementElements = engine.create_object("ForestScenery");
    world.environment = dressing;

    auto& ambience = engine.create_object("Ambience").add_component<TownAmbience>();
    ambience.day = day;
    ambience.environment = dressing;
    return world;
}

void light_street_lamps(GameObject& lamps) {
    const auto* places = lamps.get_component<world::StreetLamps>();
    if (!places) return;
    // Every bulb in one mesh, one draw; each its own light, of which the renderer takes the nearest.
    engine::MeshData bulbs;
    const engine::MeshData bulb = engine::make_box({0.5f, 0.2f, 0.5f});
    for (std::size_t i = 0; i < places->lights.size(); ++i) {
        const glm::vec3 at = places->lights[i];
        engine::append_mesh(bulbs, bulb, glm::translate(glm::mat4(1.0f), at));
        auto& lamp = lamps.add_child("LampLight" + std::to_string(i + 1));
        lamp.transform().local_position = at;
        // Shining down on the road under it: a pool of warm light.
        lamp.transform().local_rotation = engine::euler_rotation({90.0f, 0.0f, 0.0f});
        auto& light = lamp.add_component<engine::Light>();
        light.kind = engine::LightKind::spot;
        light.spot_angle = 120.0f;
        light.range = 16.0f;
        light.intensity = 2.2f;
        light.color = {1.0f, 0.82f, 0.55f, 1.0f};
        light.night_only = true;
    }
    if (bulbs.indices.empty()) return;
    auto glow = paint("LampBulb", {0.9f, 0.88f, 0.8f, 1.0f});
    glow->emission = {1.0f, 0.85f, 0.55f, 1.0f};
    glow->glows_at_night = true;
    add_mesh(lamps.add_child("LampBulbs"), std::make_shared<const engine::MeshData>(std::move(bulbs)), glow);
}

void light_traffic_lights(GameObject& parent, const std::vector<world::TrafficLight>& lights) {
    if (lights.empty()) return;
    auto& group = parent.add_child("TrafficLights");
    auto& cycle = group.add_component<world::TrafficLightCycle>();
    const engine::MeshData lens = engine::make_box({0.2f, 0.2f, 0.04f});
    for (int phase = 0; phase < 2; ++phase)
        for (int k = 0; k < 3; ++k) {
            // Red on top, amber, green at the bottom: every lamp of one colour and phase one draw.
            engine::MeshData lamps;
            for (const world::TrafficLight& light : lights) {
                if (light.phase != phase) continue;
                glm::mat4 m = glm::translate(glm::mat4(1.0f), light.at + glm::vec3(0.0f, 0.28f * static_cast<float>(1 - k), 0.0f));
                engine::append_mesh(lamps, lens, glm::rotate(m, glm::radians(light.yaw), glm::vec3(0, 1, 0)));
            }
            if (lamps.indices.empty()) continue;
            const auto lamp = static_cast<world::Lamp>(k);
            auto material = world::traffic_lamp_material(phase, lamp);
            cycle.lamps[static_cast<std::size_t>(phase)][static_cast<std::size_t>(k)] = material;
            add_mesh(group.add_child(std::string("Phase") + std::to_string(phase + 1) + world::lamp_name(lamp)),
                     std::make_shared<const engine::MeshData>(std::move(lamps)), material);
        }
}

void people_the_streets(GameObject& parent, const world::GeneratedWorld& world, float reach_share) {
    if (world.walkers.empty() && world.waiting.empty()) return;
    auto& group = parent.add_child("Pedestrians");
    auto& crowd = group.add_component<world::Pedestrians>();
    crowd.height = world::sidewalk_y;
    crowd.reach *= reach_share;
    // Vertex colours dress them; one white material for all, so they batch.
    static const engine::MaterialRef clothes = paint("Pedestrians", {1.0f, 1.0f, 1.0f, 1.0f});
    const auto dress = [](GameObject& person, std::uint32_t look) {
        add_mesh(person, world::strides_of(look)[1], clothes);
        auto& filter = *person.get_component<engine::MeshFilter>();
        filter.far_mesh = world::far_person_of(look);
        filter.far_from = world::far_person_from;
    };
    for (const world::Walk& walk : world.walks) crowd.add_line(walk.points, walk.loop);
    for (std::size_t i = 0; i < world.walkers.size(); ++i) {
        const world::Walker& walker = world.walkers[i];
        const world::Strides& strides = world::strides_of(walker.look);
        auto& person = group.add_child("Pedestrian" + std::to_string(i + 1));
        dress(person, walker.look);
        crowd.strolls.push_back({person, walker.walk, walker.along, walker.speed, &strides, 0.0f});
    }
    // Placed once: the first walk puts everyone where they start.
    crowd.walk(0.0f);
    for (std::size_t i = 0; i < world.waiting.size(); ++i) {
        const world::Waiting& waiting = world.waiting[i];
        auto& person = group.add_child("Waiting" + std::to_string(i + 1));
        person.transform().local_position = {waiting.at.x, world::sidewalk_y, waiting.at.y};
        person.transform().local_rotation = glm::angleAxis(glm::radians(waiting.yaw), glm::vec3(0.0f, 1.0f, 0.0f));
        dress(person, waiting.look);
    }
}

void drive_the_streets(GameObject& parent, const world::GeneratedWorld& world, float reach_share) {
    if (world.cars.empty()) return;
    auto& group = parent.add_child("SceneryTraffic");
    auto& traffic = group.add_component<world::SceneryTraffic>();
    traffic.reach *= reach_share;
    static const engine::MaterialRef bodywork = paint("SceneryCars", {1.0f, 1.0f, 1.0f, 1.0f});
    // Their lamps light up at night, as the traffic's do.
    static const auto lamp = [](const char* name, engine::Color glow) {
        auto material = paint(name, {1.0f, 1.0f, 1.0f, 1.0f});
        material->emission = glow;
        material->glows_at_night = true;
        return material;
    };
    static const engine::MaterialRef headlamps = lamp("SceneryCarHeadlamps", {0.9f, 0.85f, 0.7f, 1.0f});
    static const engine::MaterialRef tail_lamps = lamp("SceneryCarTailLamps", {0.7f, 0.05f, 0.04f, 1.0f});
    for (const world::Drive& drive : world.drives) traffic.add_loop(drive);
    for (std::size_t i = 0; i < world.cars.size(); ++i) {
        auto& car = group.add_child("SceneryCar" + std::to_string(i + 1));
        add_mesh(car, world::scenery_car_mesh(world.cars[i].look), bodywork);
        car.get_component<engine::Renderer>()->materials = {bodywork, headlamps, tail_lamps};
        traffic.cars.push_back({car, world.cars[i].drive, world.cars[i].along, 0.0f, 0.0f, false});
    }
    // Placed once where they start, standing.
    traffic.drive(0.0f, 0.0f);
}

zo_EName environment_for_level(int level, const LevelFile& levels) {
    const Level* entry = levels.level(level);
    return entry ? entry->environment : zo_EName::Forest;
}

}  // namespace busline::scenes
