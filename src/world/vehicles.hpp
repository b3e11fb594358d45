#pragma once
/// The vehicles' low-poly models, made in code: the garage's four buses, each its own shape and
/// livery, and the traffic cars in three kinds. Meshes only, coloured per vertex, with the parts
/// that move (wheels, doors, the cockpit's steering wheel) and light up (lamps) apart, so the scene
/// builders can put each on an object of its own. Axes: +X right, +Y up, +Z forward; the origin on
/// the ground in the middle of the vehicle.

#include <array>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/mesh.hpp"

namespace busline::world {

/// Every bus is as long and wide as its body's collider: a bus held at a stop stands with its
/// front where the stop's volume begins, its middle half this behind.
constexpr float bus_length = 10.0f, bus_width = 2.5f;
/// The front door's opening along the right side, from and to so far ahead of the bus's middle.
constexpr float bus_door_from = 3.75f, bus_door_to = 4.85f;

/// The buses of the garage, each its own silhouette: a city bus (low floor, wide doors), an
/// articulated bus (two bodies on a joint, three axles; drawn longer behind than the body the
/// physics drives), a touring coach (high floor, luggage bays, tinted glass) and a double-decker
/// (two rows of windows and the stair's window between them).
enum class BusShape { city, articulated, coach, double_decker };

/// What the glass of a bus is made of, part by part in the order of its materials.
enum class GlassPart { frame, trim, pane };

struct BusModel {
    /// The painted shell, bumpers and roof; open where the windows are.
    engine::MeshData body;
    /// The cabin seen through the windows: floor, walls below and above the windows, the ceiling,
    /// the seats and the dashboard, all facing inwards.
    engine::MeshData cabin;
    /// One wheel round its hub, its axle along X.
    engine::MeshData wheel;
    /// Front left, front right, rear left, rear right.
    std::array<glm::vec3, 4> wheel_hubs;
    /// The wheels of an axle further back (the articulated bus's third), left then right; they
    /// roll but never steer.
    std::vector<glm::vec3> trailing_hubs;
    /// One leaf of the front door, closed, round its own middle; and where the two leaves stand.
    engine::MeshData door_leaf;
    std::array<glm::vec3, 2> door_leaves;
    /// The door's opening on the right side, middle at kerb height: where boarding passengers go.
    glm::vec3 door;
    /// The driver's steering wheel round its hub, its column along Z; where it sits and how far it
    /// leans back, in degrees.
    engine::MeshData steering_wheel;
    glm::vec3 steering_hub;
    float steering_tilt = 0.0f;
    /// The destination sign over the windscreen, and the lit board at the back: they glow.
    engine::MeshData destination_sign;
    /// Lamp lenses, each kind one mesh: headlamps, tail lamps, brake lamps, and the indicators of
    /// the left and the right side.
    engine::MeshData headlamps, tail_lamps, brake_lamps, left_indicators, right_indicators;
    /// Where the headlights' beam starts.
    glm::vec3 headlight;
    float height = 0.0f;
};

/// The bus of `shape` in `livery`.
BusModel bus_model(BusShape shape, glm::vec4 livery);
/// How far along a bus of `shape` its front and its back end are drawn (the articulated bus's
/// trailer reaches further back than the body the physics drives).
struct BusExtent {
    float front = 0.0f, rear = 0.0f;
};
BusExtent bus_extent(BusShape shape);
/// The glass of that bus, laid out as `glass`: one mesh part per entry, in its order.
engine::MeshData bus_glass(BusShape shape, const std::vector<GlassPart>& glass);

/// The bus of `shape` in `livery` as one mesh, its glass tinted and its wheels in place, for a bus
/// that only stands and shows (an icon, a bus parked in the garage).
engine::MeshData standing_bus(BusShape shape, glm::vec4 livery);

/// The traffic cars' kinds.
enum class CarKind { saloon, hatchback, van };

struct CarModel {
    engine::MeshData body;
    engine::MeshData wheel;
    /// Front left, front right, rear left, rear right.
    std::array<glm::vec3, 4> wheel_hubs;
    engine::MeshData headlamps, tail_lamps;
};

CarModel car_model(CarKind kind, glm::vec4 paint);

/// How many looks (kind and paint) the town's cars come in.
constexpr std::uint32_t car_looks = 18;
/// A car of look `look` (taken modulo `car_looks`) as one mesh, its wheels in place: a car that
/// only stands, or moves without its wheels seen to turn. Three parts, for three materials: the
/// car, its headlamps, its tail lamps.
engine::MeshData whole_car(std::uint32_t look);
/// That car as a far speck sees it: its body and its cabin, two boxes without wheels or lamps.
engine::MeshData far_car(std::uint32_t look);

}  // namespace busline::world
