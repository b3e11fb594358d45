#pragma once
/// Where the generated world's street lamps hold their lights, in world coordinates: what lights
/// them at night reads them here (one component on "World/Lamps", not an object a lamp).

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.hpp"

namespace busline::world {

struct StreetLamps : engine::Component {
    std::vector<glm::vec3> lights;
};

}  // namespace busline::world
