#pragma once
/// The people's low-poly model, made in code: a body with its head, and the legs and arms apart
/// so that a walk can swing them; clothes, skin and hair vary with a seed, so that a group at a
/// stop is a group of different people. Axes: +X right, +Y up, +Z forward; the origin between the
/// feet. About 1.75 m tall.

#include <array>
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/render/mesh.hpp"

namespace busline::world {

struct PersonModel {
    /// Hips, torso, neck and head.
    engine::MeshData body;
    /// One leg and one arm, hanging down from their joint at the origin.
    engine::MeshData leg, arm;
    /// Left then right.
    std::array<glm::vec3, 2> hips, shoulders;
    /// The person from afar, standing: legs, body and head, a box each.
    engine::MeshData far;
};

/// The person of `seed`: the same seed, the same person.
PersonModel person_model(std::uint32_t seed);

/// `person` as one mesh in mid-stride: the left leg and the right arm swung `swing` degrees
/// forward, the others as far back (0: standing). A crowd shares a few of these.
engine::MeshData posed_person(const PersonModel& person, float swing);

}  // namespace busline::world
