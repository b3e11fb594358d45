#pragma once
/// The world around the road: the sun and the star dome driven by the day clock, and the snow or
/// forest dressing with its sky, its scenery groups and the shared road materials.

#include "engine/core/engine.hpp"
#include "engine/render/material.hpp"
#include "src/scenes/level_file.hpp"
#include "src/world/day_and_night_control.hpp"
#include "src/world/world_generator.hpp"
#include "src/world/zo_envirement_manager.hpp"

namespace busline::scenes {

/// What the rest of a scene needs from its dressing.
struct WorldDressing {
    /// The shared road and roadside materials the environment retextures and tints: the road
    /// builders put them on their renderers.
    engine::MaterialRef road;
    engine::MaterialRef road_sides;
    engine::Ref<DayAndNightControl> day_and_night;
    engine::Ref<zo_EnvirementManager> environment;
};

/// Places "Sun", "StarDome", "DayAndNight", "Environment" and the scenery groups "SnowScenery",
/// "SnowFall" and "ForestScenery" as root objects; the day clock starts at `time_of_day`.
WorldDressing dress_world(engine::Engine& engine, zo_EName environment, float time_of_day);

/// Lights the street lamps that `lamps`'s StreetLamps lists: a warm pool of light under each at
/// night, from a glowing bulb ("LampLight1" … and "LampBulbs" as children).
void light_street_lamps(engine::GameObject& lamps);
/// The traffic lights' lamps at `lights`, as children of `parent`, changing in turn.
void light_traffic_lights(engine::GameObject& parent, const std::vector<world::TrafficLight>& lights);

/// The town's people as children of `parent`: "Pedestrians", whose Pedestrians walks everyone
/// on the world's walks ("Pedestrian1" …), and those waiting at the corners ("Waiting1" …);
/// shown within `reach_share` of their usual reach of the bus (less on a weak phone).
void people_the_streets(engine::GameObject& parent, const world::GeneratedWorld& world, float reach_share = 1.0f);

/// The scenery cars as children of `parent`: "SceneryTraffic", whose SceneryTraffic drives the
/// world's cars ("SceneryCar1" …) round their drives, shown within `reach_share` of their usual
/// reach of the bus.
void drive_the_streets(engine::GameObject& parent, const world::GeneratedWorld& world, float reach_share = 1.0f);

/// The environment `levels` gives level `level`; forest outside 1..20.
zo_EName environment_for_level(int level, const LevelFile& levels);

}  // namespace busline::scenes
