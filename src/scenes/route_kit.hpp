#pragma once
/// Building blocks of the routes: trigger volumes, road sections, stations and stands with their
/// passenger groups, toll barriers, traffic cars and the level-19 talking passenger. Each takes
/// where it stands as a point on the ground and a heading (+Z of the object is its forward).

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/game_object.hpp"
#include "engine/render/material.hpp"
#include "engine/ui/widgets.hpp"
#include "src/scenes/level_file.hpp"

namespace busline {
class EndStand;
class pickupPoints;
}  // namespace busline

namespace busline::scenes {

/// Puts `object` at `at` on its parent, turned to face its heading.
void place(engine::GameObject& object, const Placement& at);

/// A trigger volume named `name`, tagged `tag`, standing on the ground at `at`: a box `size.x`
/// across, `size.y` high and `size.z` deep, its middle `middle` metres to its right.
engine::GameObject& volume(engine::GameObject& parent, std::string name, std::string tag, const Placement& at,
                           glm::vec3 size, float middle = 0.0f);

/// What the stops need from the rest of the gameplay scene.
struct RoadWiring {
    engine::GameObject* fade_view = nullptr;
    /// The driving screen's readouts of the way and of the passengers, which the level's route
    /// guide writes.
    engine::Text* guide_readout = nullptr;
    engine::Text* ride_readout = nullptr;
};

/// One straight stretch of road on `section` (placed at its middle, facing along it): a solid box
/// under it, its top at y = 0. The generated world draws it.
void road_section(engine::GameObject& section, float width, float length);

/// Where a volume across the road stands: at the bus's lane, facing along the route, its box
/// spanning the road: `width` wide, its middle `middle` metres to the right (negative: left).
struct AcrossRoad {
    Placement lane;
    float width = 8.0f;
    float middle = 0.0f;
};

/// The barriers of a level's toll plazas, for the zone handler on the bus.
struct TollBarriers {
    engine::GameObject* first = nullptr;
    engine::GameObject* second = nullptr;
};

/// A toll gate volume `name` + "Gate" tagged `tag`, `depth` deep, and its barrier arm `name`
/// (returned), whose state machine stays disabled until the bus comes.
engine::GameObject& toll_barrier(engine::GameObject& parent, const std::string& name, std::string tag,
                                 const AcrossRoad& site, float depth);

/// A pickup station `name` (tag "stand") with its waiting groups, `level`'s filled, in
/// `name` + "Passengers"; the door the passengers walk to and the groups are named after `parts`
/// (`parts` + "BusDoor", `parts` + "WaitingGroup1" ...). The caller sets its route markers.
pickupPoints& build_station(engine::GameObject& parent, const std::string& name, const std::string& parts,
                            const AcrossRoad& site, int level, const RoadWiring& wiring);

/// A drop-off stand `prefix` + "DropOffStand" with its alighting groups in `prefix` +
/// "DropPassengers" (`prefix` + "DropGroup1" ...), `level`'s filled.
EndStand& build_stand(engine::GameObject& parent, const std::string& prefix, const AcrossRoad& site, int level,
                      const RoadWiring& wiring);

/// Level 19's passenger beside `station`: `prefix` + "Passenger", who walks toward `prefix` +
/// "PassengerTarget" once the bus has stopped there.
void build_talking_passenger(engine::GameObject& station, const std::string& prefix, const AcrossRoad& site);

/// A traffic car tagged "car1" driving round the closed `path` at `speed` metres a second, with
/// four spinning wheels and a volume behind it that holds a car running up behind this one.
void traffic_car(engine::GameObject& parent, std::string name, const std::vector<glm::vec3>& path, float speed);

/// The bus's proximity volume: traffic that comes into it waits until the bus has gone.
void add_proximity_volume(engine::GameObject& bus);

}  // namespace busline::scenes
