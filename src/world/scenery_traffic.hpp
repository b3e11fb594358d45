#pragma once
/// The town's scenery cars driving round their blocks: one component moves them all along their
/// drives, keeping their lane, stopping at the lights before a junction while theirs is not green
/// and behind the car ahead. Each car is an object of its own drawn with one of a few shared
/// meshes, so many draw as one batch. Scenery only: no tag, no collider, nothing the rules read.

#include <array>
#include <limits>
#include <memory>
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
    /// A drive as the cars follow it: its points closed into a loop, its length and its stops.
    struct Loop {
        std::vector<glm::vec2> points;
        float length = 0.0f;
        std::vector<TrafficStop> stops;
        /// How far along each point is.
        std::vector<float> starts;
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

    void add_loop(const Drive& drive);
    /// Drives everyone on by `dt` seconds at game time `t` (update does so each frame).
    void drive(float dt, float t);
    void update() override;

private:
    PlayerBus bus_;
    static constexpr std::size_t i_none = ~std::size_t{0};
    /// Each loop's cars in order round it, gathered each frame: a car only keeps its distance from those.
    std::vector<std::vector<std::size_t>> on_loop_;
    /// Each car's neighbours behind and ahead on its loop (i_none when it drives alone).
    std::vector<std::array<std::size_t, 2>> neighbours_;
};

}  // namespace busline::world
