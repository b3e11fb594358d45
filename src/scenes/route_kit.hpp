#pragma once
/// Building blocks of the roads: trigger volumes, stations, stands and their passenger groups.

#include <string>

#include <glm/glm.hpp>

#include "engine/core/game_object.hpp"
#include "engine/render/material.hpp"

namespace busline::scenes {

/// A trigger volume named `name`, tagged `tag`, at `where` on its parent, `size` large.
engine::GameObject& volume(engine::GameObject& parent, std::string name, std::string tag, glm::vec3 where,
                           glm::vec3 size);

/// What a road needs from the rest of the gameplay scene.
struct RoadWiring {
    engine::GameObject* fade_view = nullptr;
    /// The shared road and roadside materials the environment dresses.
    engine::MaterialRef road;
    engine::MaterialRef road_sides;
};

/// A straight stretch of road `length` metres long down +Z from `road`'s origin, with its kerbs.
void road_surface(engine::GameObject& road, float length, const RoadWiring& wiring);

/// The barriers of a road's toll plazas, for the zone handler on the bus.
struct TollBarriers {
    engine::GameObject* first = nullptr;
    engine::GameObject* second = nullptr;
};

/// A pickup station `z` metres down `road` with its waiting groups and route markers; its objects'
/// names start with `prefix` ("Station", "StationPassengers", "MarkerToStation", ...).
void build_station(engine::GameObject& road, const std::string& prefix, float z, int level,
                   const RoadWiring& wiring);

/// The bus's proximity volume: traffic that comes into it waits until the bus has gone.
void add_proximity_volume(engine::GameObject& bus);

/// A drop-off stand `z` metres down `road` with its alighting groups; names start with `prefix`
/// ("DropOffStand", "DropPassengers", "DropGroup1" ...).
void build_stand(engine::GameObject& road, const std::string& prefix, float z, int level,
                 const RoadWiring& wiring);

/// Level 2's route: a station and a stand.
void build_second_route(engine::GameObject& level, const RoadWiring& wiring);

/// Level 1's short route: one station, which ends the level.
void build_first_route(engine::GameObject& level, const RoadWiring& wiring);

/// Level 19's stop: a station tagged "newtrigger" and the passenger who walks over when the bus
/// has stopped there.
void build_talking_stop(engine::GameObject& level, const RoadWiring& wiring);

/// Level 3's road: one example of every kind of volume on a short straight road, the hazards
/// beside it, and traffic on a loop. Returns its toll barriers.
TollBarriers build_sample_road(engine::GameObject& level, const RoadWiring& wiring);

}  // namespace busline::scenes
