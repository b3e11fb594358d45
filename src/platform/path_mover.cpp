#include "src/platform/path_mover.hpp"

#include <cmath>
#include <utility>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.hpp"

namespace busline {

namespace {

constexpr glm::vec3 up{0.0f, 1.0f, 0.0f};

}  // namespace

void PathMover::set_path(std::vector<glm::vec3> points, bool closed) {
    points_ = std::move(points);
    closed_ = closed;
    segment_ = 0;
    progress_ = 0.0f;
    finished_ = false;
    length_ = 0.0f;
    for (std::size_t i = 0; i < segment_count(); ++i) length_ += segment_length(i);
    // A point that is not a number would poison every position after it.
    if (!std::isfinite(length_)) length_ = 0.0f;
    if (length_ > 0.0f) skip_empty_segments();
}

std::size_t PathMover::segment_count() const {
    if (points_.size() < 2) return 0;
    return closed_ ? points_.size() : points_.size() - 1;
}

const glm::vec3& PathMover::segment_end(std::size_t index) const { return points_[(index + 1) % points_.size()]; }

float PathMover::segment_length(std::size_t index) const { return glm::distance(points_[index], segment_end(index)); }

void PathMover::fixed_update() {
    if (paused_ || finished_ || !(length_ > 0.0f)) return;
    const float distance = speed * static_cast<float>(engine().clock().delta_time());
    if (!(distance > 0.0f) || !std::isfinite(distance)) return;
    advance(distance);
    place();
}

void PathMover::advance(float distance) {
    // Whole laps end where they began; dropping them bounds the walk below for any speed.
    if (closed_) distance = std::fmod(distance, length_);
    while (distance > 0.0f) {
        const float left = segment_length(segment_) - progress_;
        if (distance < left) {
            progress_ += distance;
            return;
        }
        distance -= left;
        next_segment();
        if (finished_) return;
    }
    skip_empty_segments();
}

void PathMover::next_segment() {
    if (!closed_ && segment_ + 1 == segment_count()) {
        progress_ = segment_length(segment_);
        finished_ = true;
        return;
    }
    segment_ = (segment_ + 1) % segment_count();
    progress_ = 0.0f;
}

void PathMover::skip_empty_segments() {
    // length_ > 0, so a segment with a length comes within one lap.
    for (std::size_t i = 0; i < segment_count() && !finished_ && segment_length(segment_) <= 0.0f; ++i)
        next_segment();
}

void PathMover::read_parent(const engine::GameObject& parent) {
    const glm::mat4 world = parent.transform().local_to_world();
    if (&parent == parent_ && world == parent_world_) return;
    parent_ = &parent;
    parent_world_ = world;
    parent_inverse_ = glm::inverse(world);
    parent_rotation_inverse_ = glm::inverse(parent.transform().rotation());
}

void PathMover::place() {
    const glm::vec3& from = points_[segment_];
    const glm::vec3 along = segment_end(segment_) - from;
    const float length = glm::length(along);
    const glm::vec3 position = length > 0.0f ? from + along * (progress_ / length) : from;
    engine::Transform& own = transform();
    const engine::GameObject* parent = game_object().parent();
    if (parent) read_parent(*parent);
    // The same sums as the transform's world setters, with the parent's inverse kept.
    own.local_position = parent ? glm::vec3(parent_inverse_ * glm::vec4(position, 1.0f)) : position;
    if (length <= 0.0f) return;
    const glm::vec3 heading = along / length;
    // Straight up or down there is no heading to turn to: keep the last one.
    if (glm::length(glm::cross(up, heading)) < 1e-4f) return;
    // The left-handed look-at turns +Z, the engine's forward axis, onto the heading.
    const glm::quat look = glm::quatLookAtLH(heading, up);
    own.local_rotation = parent ? parent_rotation_inverse_ * look : look;
}

}  // namespace busline
