/*
 * Moves a crowd along polylines and swaps each person's mesh as they step. Each frame, walk
 * decides for every stroll whether to bank the time in its owed field or to spend it in move,
 * which advances the person along the line, shows or hides them, then places and poses those
 * shown. Stride and far meshes are built on first use and shared by look, so people with the same
 * look point at the same meshes.
 */
#include "src/world/pedestrians.hpp"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.hpp"
#include "src/world/people.hpp"
#include "src/world/road_geometry.hpp"

namespace busline::world {

namespace {

/// How many looks a crowd is dressed from, and how far a step takes a person.
constexpr std::uint32_t looks = 8;
constexpr float step_length = 0.75f;
constexpr float stride_swing = 24.0f;

// Both mesh tables below go through this one seed formula, so a person keeps the same clothes when
// seen from afar.
PersonModel model_of_look(std::uint32_t look) { return person_model(look * 7u + 3u); }

}  // namespace

const Strides& strides_of(std::uint32_t look) {
    static const std::array<Strides, looks> made = [] {
        std::array<Strides, looks> all;
        for (std::uint32_t k = 0; k < looks; ++k) {
            const PersonModel person = model_of_look(k);
            const float swings[3] = {stride_swing, 0.0f, -stride_swing};
            for (std::size_t pose = 0; pose < 3; ++pose)
                all[k][pose] = std::make_shared<const engine::MeshData>(posed_person(person, swings[pose]));
        }
        return all;
    }();
    // Looks past the table wrap round: look 11 is dressed as look 3.
    return made[look % looks];
}

const std::shared_ptr<const engine::MeshData>& far_person_of(std::uint32_t look) {
    static const std::array<std::shared_ptr<const engine::MeshData>, looks> made = [] {
        std::array<std::shared_ptr<const engine::MeshData>, looks> all;
        for (std::uint32_t k = 0; k < looks; ++k) all[k] = std::make_shared<const engine::MeshData>(model_of_look(k).far);
        return all;
    }();
    return made[look % looks];
}

std::size_t Pedestrians::add_line(std::vector<glm::vec2> points, bool loop) {
    // Repeating the first point makes the closing side count: a square with 10 m sides measures 40
    // m, not 30.
    if (loop && !points.empty()) points.push_back(points.front());
    std::vector<float> starts = running_lengths(points);
    const float length = starts.empty() ? 0.0f : starts.back();
    lines.push_back({std::move(points), loop, length, std::move(starts)});
    return lines.size() - 1;
}

void Pedestrians::move(Stroll& stroll, const Line& line, float dt, std::optional<glm::vec2> bus) {
    stroll.along += stroll.speed * dt;
    if (line.loop) {
        // fmod keeps the sign, so a backward walker at -3 on a 40 m loop needs the length added to
        // land at 37. The length must be above zero, which walk checks first.
        stroll.along = std::fmod(stroll.along, line.length);
        if (stroll.along < 0.0f) stroll.along += line.length;
    } else {
        // At the end of the walk, turn round (as often as a long catch-up needs).
        while (stroll.along < 0.0f || stroll.along > line.length) {
            // Overshoot is reflected: on a 50 m line, 120 becomes -20, then 20, and two flips
            // leave the speed as it was.
            stroll.along = stroll.along < 0.0f ? -stroll.along : 2.0f * line.length - stroll.along;
            stroll.speed = -stroll.speed;
        }
    }
    const LineSpot spot = spot_along(line.points, line.starts, stroll.along, stroll.segment);
    stroll.seen_at = spot.point;
    stroll.placed = true;
    show_near(*stroll.person, bus, spot.point, reach);
    stroll.hidden = !stroll.person->active_self();
    if (stroll.hidden) return;
    auto& place = stroll.person->transform();
    place.local_position = {spot.point.x, height, spot.point.y};
    // Packs segment and direction into one number: segment 3 gives 6 forwards and 7 backwards, so
    // turning round within a segment also renews the heading.
    const std::size_t faced = stroll.segment * 2 + (stroll.speed < 0.0f ? 1 : 0);
    if (faced != stroll.faced) {
        stroll.faced = faced;
        const glm::vec2 facing = stroll.speed < 0.0f ? -spot.direction : spot.direction;
        place.local_rotation = glm::angleAxis(glm::radians(yaw_of(facing)), glm::vec3(0.0f, 1.0f, 0.0f));
    }
    // Left, together, right, together: a pose a quarter of a stride.
    stroll.step = std::fmod(stroll.step + std::abs(stroll.speed) * dt / (0.5f * step_length), 4.0f);
    if (!stroll.strides) return;
    const int quarter = static_cast<int>(stroll.step);
    // Quarters 1 and 3 share the feet-together mesh. A quarter lasts 0.375 m, so at 1.3 m/s the
    // pose changes about 3.5 times a second.
    const std::size_t pose = quarter == 0 ? 0 : quarter == 2 ? 2 : 1;
    if (pose == stroll.pose) return;
    stroll.pose = pose;
    if (auto* filter = stroll.person->get_component<engine::MeshFilter>()) filter->mesh = (*stroll.strides)[pose];
}

void Pedestrians::walk(float dt) {
    const std::optional<glm::vec2> bus = bus_.ground_spot(engine());
    for (Stroll& stroll : strolls) {
        if (stroll.line >= lines.size()) continue;
        const Line& line = lines[stroll.line];
        if (line.length <= 0.0f) continue;
        if (bus && stroll.placed && stroll.hidden) {
            // Hidden: nothing to move until the time owed could have brought them within reach.
            // Told from the stroll alone: most of the crowd is far off, and its people are not touched.
            stroll.owed += dt;
            // Nobody gets further from seen_at than they have walked, so this bound cannot miss an
            // arrival. At 1.3 m/s and a 160 m reach, someone last seen 290 m from a standing bus
            // waits until 100 s are owed.
            const float could = reach + std::abs(stroll.speed) * stroll.owed;
            const glm::vec2 off = stroll.seen_at - *bus;
            if (glm::dot(off, off) >= could * could) continue;
            if (!stroll.person) continue;
        } else {
            if (!stroll.person) continue;
            stroll.owed += dt;
        }
        const float owed = stroll.owed;
        stroll.owed = 0.0f;
        move(stroll, line, owed, bus);
    }
}

void Pedestrians::update() { walk(static_cast<float>(engine().clock().delta_time())); }

}  // namespace busline::world
