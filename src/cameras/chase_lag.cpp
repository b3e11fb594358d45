/*
 * Places a camera behind its parent object once a frame, in late_update. The parent's flat heading
 * is smoothed first, and the pivot, the resting place and the aim point are all built from that
 * heading. Rays from the pivot then decide how much of the line to the resting place can be used,
 * and any shake is added last. Heading, reach and shake strength carry over between frames; the
 * first two run on game time, the shake on real time.
 */
#include "src/cameras/chase_lag.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.hpp"
#include "engine/core/euler_angles.hpp"
#include "engine/core/game_object.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "src/platform/vehicle_controller.hpp"

namespace busline {

namespace {

constexpr float pi = std::numbers::pi_v<float>;
/// A heading that jumps further than this at once (the bus put on a spawn point) is taken at once.
constexpr float jump = pi / 3.0f;
/// A knock shakes the view this far at its hardest, for this long.
constexpr float shake_metres = 0.3f;
constexpr float shake_seconds = 0.4f;

// Brings an angle into -pi..pi, so a difference takes the short way round: from 170 to -170
// degrees is 20, not -340.
float wrapped(float angle) { return std::remainder(angle, 2.0f * pi); }

}  // namespace

float ChaseLag::clear_share(glm::vec3 pivot_at, glm::vec3 rest, glm::vec3 right) const {
    const engine::GameObject* bus = game_object().parent();
    const auto* body = bus ? bus->get_component<engine::Rigidbody>() : nullptr;
    const float length = glm::distance(pivot_at, rest);
    // Also keeps the division and the normalize below from meeting a zero length, as each edge
    // lies at most `clearance` from `rest`.
    if (length <= clearance) return 1.0f;
    // The middle of the view and its edges: a wall beside the camera is met before the lens
    // passes into it.
    float share = 1.0f;
    const glm::vec3 up{0.0f, 1.0f, 0.0f};
    for (const glm::vec3 edge : {glm::vec3(0.0f), right * clearance, -right * clearance, up * clearance}) {
        const glm::vec3 end = rest + edge;
        const glm::vec3 along = glm::normalize(end - pivot_at);
        const auto hit = engine().physics().raycast(pivot_at, end + along * clearance, false, body);
        // With the default 8.5 m line, a hit at 5 m gives (5 - 0.6) / 8.5, about 0.52. A hit
        // nearer than the clearance goes negative, and the final max turns that into the pivot
        // itself.
        if (hit) share = std::min(share, (hit->distance - clearance) / length);
    }
    return std::max(share, 0.0f);
}

// Needs a parent, which late_update has checked before calling.
glm::vec3 ChaseLag::shake(float seconds) {
    if (const auto* vehicle = game_object().parent()->get_component<VehicleController>()) {
        const VehicleController::Knock& knock = vehicle->last_knock();
        if (knock.at != knock_seen_) {
            knock_seen_ = knock.at;
            // Strength 0 still starts at 0.3 and strength 1 at full; the max keeps a light knock
            // from cutting a hard one short.
            shake_ = std::max(shake_, knock.strength * 0.7f + 0.3f);
        }
    }
    if (shake_ <= 0.0f) return glm::vec3(0.0f);
    shake_clock_ += seconds;
    shake_ = std::max(0.0f, shake_ - seconds / shake_seconds);
    // Squared, so the shake dies away softly: at half strength it moves 0.075 m, not 0.15.
    const float size = shake_metres * shake_ * shake_;
    return size * glm::vec3(std::sin(53.0f * shake_clock_), std::sin(71.0f * shake_clock_ + 1.0f), 0.0f);
}

void ChaseLag::late_update() {
    engine::GameObject* bus = game_object().parent();
    if (!bus) return;
    const glm::vec3 forward = bus->transform().forward();
    const float target = std::atan2(forward.x, forward.z);
    const float behind = wrapped(target - heading_);
    const float dt = static_cast<float>(engine().clock().delta_time());
    const bool jumped = !placed_ || std::abs(behind) > jump;
    if (jumped) {
        heading_ = target;
        placed_ = true;
    } else if (lag > 0.0f) {
        // The exponential makes the lag independent of frame rate, and a zero step leaves the
        // heading alone.
        heading_ = wrapped(heading_ + behind * (1.0f - std::exp(-dt / lag)));
    }
    const glm::quat turn = glm::angleAxis(heading_, glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::vec3 at = bus->transform().position();
    const glm::quat around = glm::angleAxis(heading_ - side_turn, glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::vec3 pivot_at = at + turn * pivot, rest = at + around * offset;

    // In at once, so the lens never stands in a wall; out again gently.
    const float clear = clear_share(pivot_at, rest, turn * glm::vec3(1.0f, 0.0f, 0.0f));
    if (clear < reach_ || jumped) reach_ = clear;
    else reach_ += (clear - reach_) * (1.0f - std::exp(-dt / ease_out));

    const auto real = static_cast<float>(engine().clock().unscaled_delta_time());
    const glm::vec3 place = glm::mix(pivot_at, rest, reach_);
    const glm::vec3 view = at + turn * (look_at + look_shift) - place;
    const float yaw = std::atan2(view.x, view.z);
    const float down = std::atan2(-view.y, std::sqrt(view.x * view.x + view.z * view.z));
    const glm::quat look = engine::euler_rotation({glm::degrees(down), glm::degrees(yaw), 0.0f});
    auto& own = game_object().transform();
    // The shake is turned into the view's own axes, so it moves the camera sideways and up but
    // never along the view, and `reach_` stays untouched by it.
    own.set_position(place + look * shake(real));
    own.set_rotation(look);
}

}  // namespace busline
