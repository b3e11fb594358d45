/*
 * Builds a person out of coloured boxes, standing on y = 0 and facing +Z. person_model picks the
 * colours from a seed and fills separate body, leg and arm meshes, the joints they hang from, and
 * a simpler far figure. posed_person then joins the parts into one mesh at a given swing. Legs and
 * arms are modelled with their joint at the origin, so a plain rotation swings them from hip or
 * shoulder.
 */
#include "src/world/people.hpp"

#include <glm/gtc/matrix_transform.hpp>

namespace busline::world {

namespace {

using engine::MeshData;

constexpr glm::vec4 shirts[] = {{0.75f, 0.2f, 0.2f, 1.0f}, {0.2f, 0.45f, 0.75f, 1.0f}, {0.95f, 0.8f, 0.3f, 1.0f},
                                {0.3f, 0.6f, 0.35f, 1.0f}, {0.9f, 0.9f, 0.88f, 1.0f}, {0.55f, 0.3f, 0.6f, 1.0f},
                                {0.95f, 0.55f, 0.2f, 1.0f}, {0.25f, 0.25f, 0.3f, 1.0f}};
constexpr glm::vec4 trousers[] = {{0.15f, 0.2f, 0.35f, 1.0f}, {0.2f, 0.2f, 0.22f, 1.0f}, {0.45f, 0.38f, 0.28f, 1.0f},
                                  {0.35f, 0.4f, 0.5f, 1.0f}, {0.55f, 0.15f, 0.2f, 1.0f}};
constexpr glm::vec4 skins[] = {{0.96f, 0.8f, 0.66f, 1.0f}, {0.85f, 0.65f, 0.48f, 1.0f}, {0.62f, 0.43f, 0.3f, 1.0f},
                               {0.4f, 0.27f, 0.18f, 1.0f}};
constexpr glm::vec4 hairs[] = {{0.1f, 0.08f, 0.06f, 1.0f}, {0.35f, 0.2f, 0.1f, 1.0f}, {0.8f, 0.65f, 0.35f, 1.0f},
                               {0.6f, 0.6f, 0.6f, 1.0f}, {0.55f, 0.2f, 0.08f, 1.0f}};
constexpr glm::vec4 shoes{0.1f, 0.1f, 0.1f, 1.0f};

// Advances the caller's seed, so successive picks differ. The index comes from the high bits
// because the low bits of such a generator repeat in short cycles.
template <class T, std::size_t N>
const T& pick(const T (&from)[N], std::uint32_t& seed) {
    seed = seed * 1664525u + 1013904223u;
    return from[(seed >> 16) % N];
}

void slab(MeshData& mesh, glm::vec3 lo, glm::vec3 hi, glm::vec4 colour) {
    engine::append_mesh(mesh, engine::make_box(hi - lo, (lo + hi) * 0.5f), glm::mat4(1.0f), colour);
}

}  // namespace

PersonModel person_model(std::uint32_t seed) {
    std::uint32_t draw = seed * 2654435761u + 12345u;
    // The picks share one running seed, so their order is part of the look: swapping two would
    // dress every seed differently.
    const glm::vec4 shirt = pick(shirts, draw), legs = pick(trousers, draw), skin = pick(skins, draw),
                    hair = pick(hairs, draw);
    PersonModel person;
    // Hips, chest, neck and head, the head a little forward of the neck.
    slab(person.body, {-0.17f, 0.86f, -0.1f}, {0.17f, 1.0f, 0.1f}, legs);
    slab(person.body, {-0.2f, 1.0f, -0.11f}, {0.2f, 1.45f, 0.11f}, shirt);
    slab(person.body, {-0.05f, 1.45f, -0.04f}, {0.05f, 1.52f, 0.05f}, skin);
    slab(person.body, {-0.1f, 1.52f, -0.09f}, {0.1f, 1.74f, 0.11f}, skin);
    // The hair stands a little proud of the head at the top, sides and back but stops 2 cm short
    // of its front, which leaves the face bare.
    slab(person.body, {-0.11f, 1.68f, -0.11f}, {0.11f, 1.77f, 0.09f}, hair);
    slab(person.body, {-0.11f, 1.56f, -0.11f}, {0.11f, 1.68f, -0.07f}, hair);
    // A leg from the hip down, the shoe reaching forward.
    slab(person.leg, {-0.07f, -0.8f, -0.07f}, {0.07f, 0.0f, 0.07f}, legs);
    // The sole lies 0.86 m below the hip, the height the hips are set at, so a straight leg just
    // reaches the ground.
    slab(person.leg, {-0.07f, -0.86f, -0.08f}, {0.07f, -0.8f, 0.14f}, shoes);
    // An arm from the shoulder, the sleeve and then the hand.
    slab(person.arm, {-0.05f, -0.45f, -0.05f}, {0.05f, 0.0f, 0.05f}, shirt);
    slab(person.arm, {-0.045f, -0.6f, -0.045f}, {0.045f, -0.45f, 0.045f}, skin);
    slab(person.far, {-0.16f, 0.0f, -0.08f}, {0.16f, 0.86f, 0.08f}, legs);
    slab(person.far, {-0.2f, 0.86f, -0.11f}, {0.2f, 1.5f, 0.11f}, shirt);
    slab(person.far, {-0.1f, 1.5f, -0.1f}, {0.1f, 1.77f, 0.1f}, skin);
    person.far = engine::faces_towards(person.far, {0.0f, 1.0f, 0.0f}, -0.5f);
    person.hips = {glm::vec3{-0.09f, 0.86f, 0.0f}, glm::vec3{0.09f, 0.86f, 0.0f}};
    // With arms 0.05 m to either side of their joint, 0.25 m out puts their inner faces flush with
    // the chest's sides at 0.2 m.
    person.shoulders = {glm::vec3{-0.25f, 1.43f, 0.0f}, glm::vec3{0.25f, 1.43f, 0.0f}};
    return person;
}

MeshData posed_person(const PersonModel& person, float swing) {
    MeshData posed = person.body;
    const glm::vec3 across{1.0f, 0.0f, 0.0f};
    for (std::size_t side = 0; side < 2; ++side) {
        // Forward is a turn about -X: the foot goes to +Z.
        const float leg = glm::radians(side == 0 ? swing : -swing);
        // A swing of 24 degrees carries the foot on the -X side about 0.35 m forward and the other
        // as far back.
        engine::append_mesh(posed, person.leg, glm::rotate(glm::translate(glm::mat4(1.0f), person.hips[side]), -leg, across));
        // The arm takes the opposite sign to the leg on its side, so each arm swings along with
        // the other side's leg.
        engine::append_mesh(posed, person.arm, glm::rotate(glm::translate(glm::mat4(1.0f), person.shoulders[side]), leg, across));
    }
    return posed;
}

}  // namespace busline::world
