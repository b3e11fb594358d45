#pragma once
/// The town's scenery cars driving round their blocks: one component moves them all along their
/// drives, keeping their lane, stopping at the lights before a junction while theirs is not green
/// and behind the car ahead. Where the route drives their lane too they give way to the player's
/// bus: they wait before it while the bus is coming, keep behind the bus in it, and one the bus
/// still comes up behind makes way (it is gone until the bus has passed). Each car is an object of
/// its own drawn with one of a few shared meshes, so many draw as one batch. Scenery only: no tag,
/// no collider, nothing the rules read.

#include <array>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/render/mesh.hpp"
#include "src/world/player_bus.hpp"
#include "src/world/world_generator.hpp"

namespace busline::world {

/// The shared mesh of car look `look`.
const std::shared_ptr<const engine::MeshData>& scenery_car_mesh(std::uint32_t look);

class SceneryTraffic : public engine::Component {
public:
    /// A drive as the cars follow it: its points closed into a loop, its length, its stops and
    /// the stretches it shares with the route.
    struct Loop {
        std::vector<glm::vec2> points;
        float length = 0.0f;
        std::vector<TrafficStop> stops;
        /// How far along each point is.
        std::vector<float> starts;
        std::vector<SharedLane> shared;
    };
    struct Car {
        engine::Ref<engine::GameObject> body;
        std::size_t loop = 0;
        float along = 0.0f;
        float speed = 0.0f;
        float yaw = 0.0f;
        bool placed = false;
        /// The segment of its loop it was on, where the next frame starts looking.
        std::size_t segment = 0;
        /// Made way for the bus: gone, and standing where it was, until the bus has passed.
        bool made_way = false;
        /// Where it was last measured, and the metres driven since, for telling cheaply while it
        /// is hidden whether it may be near now.
        glm::vec2 seen_at{0.0f};
        float unseen = std::numeric_limits<float>::infinity();
    };
    std::vector<Loop> loops;
    std::vector<Car> cars;
    /// Metres a second they drive at, and how hard they speed up and brake.
    float cruise = 8.0f, acceleration = 2.5f, braking = 4.0f;
    /// How far behind the car ahead they keep, bumper to bumper and a car's length.
    float gap = 9.0f;
    /// Only those within this many metres of the player's bus are shown; the others drive on unseen.
    float reach = 250.0f;
    /// A car waits before a stretch it shares with the route while the bus, not driving away,
    /// could be there before the car is through: within this margin plus the way the bus goes (at
    /// this speed at least, m/s) while the car drives the stretch and waits at a red light in it.
    /// In a lane with the bus it keeps this far behind the bus's middle.
    float give_way_margin = 60.0f, give_way_speed = 8.0f, bus_gap = 12.0f;

    void add_loop(const Drive& drive);
    /// Drives everyone on by `dt` seconds at game time `t` (update does so each frame).
    void drive(float dt, float t);
    void update() override;

private:
    /// Where the bus is as the cars see it each frame.
    struct BusSeen {
        glm::vec2 at{0.0f}, velocity{0.0f}, forward{0.0f, 1.0f};
    };
    /// What a loop's cars know of the bus each frame: how far round the loop it is, when it is in
    /// the loop's lane, and which shared stretches they must not enter.
    struct LoopView {
        std::optional<float> bus_along;
        std::vector<bool> closed;
    };
    void look_at_bus(const BusSeen& bus);

    PlayerBus bus_;
    std::optional<glm::vec2> bus_was_;
    glm::vec2 bus_velocity_{0.0f};
    static constexpr std::size_t i_none = ~std::size_t{0};
    /// Each loop's cars in order round it, gathered each frame: a car only keeps its distance from those.
    std::vector<std::vector<std::size_t>> on_loop_;
    /// Each car's neighbours behind and ahead on its loop (i_none when it drives alone).
    std::vector<std::array<std::size_t, 2>> neighbours_;
    std::vector<LoopView> views_;
};

}  // namespace busline::world
