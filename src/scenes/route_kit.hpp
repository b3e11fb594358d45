#pragma once
/// Building blocks of the roads: trigger volumes, stations, stands and their passenger groups.

#include <string>

#include <glm/glm.hpp>

#include "engine/core/game_object.hpp"

namespace busline::scenes {

/// A trigger volume named `name`, tagged `tag`, at `where` on its parent, `size` large.
engine::GameObject& volume(engine::GameObject& parent, std::string name, std::string tag, glm::vec3 where,
                           glm::vec3 size);

/// What a road needs from the rest of the gameplay scene.
struct RoadWiring {
    engine::GameObject* fade_view = nullptr;
};

/// The barriers of a road's toll plazas, for the zone handler on the bus.
struct TollBarriers {
    engine::GameObject* first = nullptr;
    engine::GameObject* second = nullptr;
};

/// Level 3's road: one example of every kind of volume on a short straight road, the hazards
/// beside it, and traffic on a loop. Returns its toll barriers.
TollBarriers build_sample_road(engine::GameObject& level, const RoadWiring& wiring);

}  // namespace busline::scenes
