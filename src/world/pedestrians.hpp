#pragma once
/// The town's people walking along their sidewalks: one component moves the whole crowd, each
/// person an object of its own drawn with one of a few shared stride meshes, swapped as they step,
/// so that many draw as one batch. Scenery only: no tag, no collider, nothing the rules read.

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/render/mesh.hpp"
#include "src/world/player_bus.hpp"

namespace busline::world {

/// One person's strides: left foot forward, feet together, right foot forward.
using Strides = std::array<std::shared_ptr<const engine::MeshData>, 3>;

/// `look`'s strides, made once for each of a handful of looks and shared by everyone dressed so.
const Strides& strides_of(std::uint32_t look);
/// `look`'s person from afar (see PersonModel::far), likewise shared.
const std::shared_ptr<const engine::MeshData>& far_person_of(std::uint32_t look);
/// From this many metres off a person is drawn from afar (times the quality's detail reach).
constexpr float far_person_from = 25.0f;

class Pedestrians : public engine::Component {
public:
    /// A line walked along; a loop repeats its first point at its end.
    struct Line {
        std::vector<glm::vec2> points;
        bool loop = false;
        float length = 0.0f;
        /// How far along each point is.
        std::vector<float> starts;
    };
    struct Stroll {
        engine::Ref<engine::GameObject> person;
        std::size_t line = 0;
        float along = 0.0f;
        /// Metres a second; negative walks the line backwards.
        float speed = 1.3f;
        const Strides* strides = nullptr;
        float step = 0.0f;
        /// The segment of its line it was on, where the next frame starts looking.
        std::size_t segment = 0;
        /// Seconds walked but not yet moved through while far off and hidden.
        float owed = 0.0f;
        /// Where it was last placed, for telling cheaply while hidden whether it may be near now.
        glm::vec2 seen_at{0.0f};
        bool placed = false;
        /// Whether it was left hidden when last placed (far from the bus).
        bool hidden = false;
        /// The stride and heading last given, so that unchanged ones are not given again.
        std::size_t pose = 3;
        std::size_t faced = ~std::size_t{0};
    };
    std::vector<Line> lines;
    std::vector<Stroll> strolls;
    /// The height they walk at: the sidewalks'.
    float height = 0.0f;
    /// Only those within this many metres of the player's bus are shown and posed; the others
    /// walk on unseen.
    float reach = 160.0f;

    /// Adds a line; its index, for the strolls on it.
    std::size_t add_line(std::vector<glm::vec2> points, bool loop);
    /// Moves everyone on by `dt` seconds (update does so each frame). Those hidden far off only
    /// count the time until they may come within reach, then catch up at once.
    void walk(float dt);
    void update() override;

private:
    /// Moves one person on by `dt`, and poses them where they are shown.
    void move(Stroll& stroll, const Line& line, float dt, std::optional<glm::vec2> bus);
    PlayerBus bus_;
};

}  // namespace busline::world
