#pragma once
/// Drives a traffic vehicle along a path of world points at a steady speed on the game clock,
/// turned to face where it goes (forward +Z, Y up). A closed path is driven round and round; an
/// open one ends on its last point. Hold volumes pause it and let it go again.
///
/// It moves in fixed steps, not per frame: the hold volumes measure the vehicle at every fixed
/// step, so moving in the same slices keeps a long frame from carrying a car across a thin volume
/// unseen, and the distance driven does not depend on the frame rate.

#include <cstddef>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.hpp"

namespace busline {

class PathMover : public engine::Component {
public:
    /// Units per second of game time. Zero, negative or not a finite number: the vehicle stays put.
    float speed = 0.0f;

    /// Sets the path (world points) and starts it over from its first point, where the vehicle is
    /// put when it first moves. Repeated points are passed over; a path with no length at all
    /// (empty, one point, one point repeated) leaves the vehicle where it stands.
    void set_path(std::vector<glm::vec3> points, bool closed);
    const std::vector<glm::vec3>& points() const { return points_; }
    /// A closed path leads from its last point back to its first.
    bool closed() const { return closed_; }

    /// Holds the vehicle exactly where it is, facing as it does.
    void pause() { paused_ = true; }
    /// Drives on from where it was held.
    void resume() { paused_ = false; }
    bool paused() const { return paused_; }

    /// The segment being driven: from points()[segment()] to the next point (the first one again
    /// at the end of a closed path).
    std::size_t segment() const { return segment_; }
    /// Distance already driven along the current segment, in units.
    float progress() const { return progress_; }
    /// An open path has been driven to its end; the vehicle stands on the last point.
    bool finished() const { return finished_; }

    void fixed_update() override;

private:
    std::size_t segment_count() const;
    const glm::vec3& segment_end(std::size_t index) const;
    float segment_length(std::size_t index) const;
    /// Moves the path position on by `distance` (> 0) units.
    void advance(float distance);
    /// Goes on to the next segment; on an open path, stops at the end of the last one.
    void next_segment();
    /// Passes over segments of repeated points, so the current one always has a direction.
    void skip_empty_segments();
    /// Puts the vehicle on its path position, facing along the current segment.
    void place();

    /// Keeps the parent's inverse world values while its world matrix stays as it was: a car's
    /// group seldom moves, and inverting it every step cost most of placing the car.
    void read_parent(const engine::GameObject& parent);

    const engine::GameObject* parent_ = nullptr;
    glm::mat4 parent_world_{1.0f};
    glm::mat4 parent_inverse_{1.0f};
    glm::quat parent_rotation_inverse_{1.0f, 0.0f, 0.0f, 0.0f};

    std::vector<glm::vec3> points_;
    bool closed_ = false;
    /// Total length; 0 when the path cannot be driven.
    float length_ = 0.0f;
    std::size_t segment_ = 0;
    float progress_ = 0.0f;
    bool paused_ = false;
    bool finished_ = false;
};

}  // namespace busline
