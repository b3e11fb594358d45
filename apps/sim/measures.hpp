#pragma once
/// How the scenario runner reads the world: headings, the angle between two rotations and the
/// class names of components, as a scenario names and compares them.

#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.hpp"
#include "engine/core/transform.hpp"

namespace busline::sim {

/// The heading of `transform` in the world, in degrees in [0, 360): the angle about the vertical
/// axis, read as the engine's Euler angles read it (so an object looking straight down has one).
double heading_of(const engine::Transform& transform);

/// How far apart two headings are, in degrees in [0, 180]: 359 and 1 are 2 apart.
double headings_apart(double a, double b);

/// The angle of the turn from `a` to `b`, in degrees in [0, 180]. Unlike comparing Euler angles
/// it holds past 90 degrees of pitch, where the same rotation reads back as other angles.
double angle_between(const glm::quat& a, const glm::quat& b);

/// The class name of `component` without its namespaces: "Camera", "GameManagerU".
std::string class_name(const engine::Component& component);

}  // namespace busline::sim
