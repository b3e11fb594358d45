#include "src/frontend/lerp_cam_main.hpp"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.hpp"
#include "engine/ui/widgets.hpp"
#include "src/gameplay/coins.hpp"
#include "src/gameplay/saved_keys.hpp"

namespace busline {

namespace {

/// Normalised linear interpolation along the shorter way round.
glm::quat nlerp(const glm::quat& from, glm::quat to, float f) {
    // A quaternion and its negative are the same rotation; a negative dot product means the blend
    // would take the long way, so one side is flipped.
    if (glm::dot(from, to) < 0.0f) to = -to;
    return glm::normalize(from * (1.0f - f) + to * f);
}

}  // namespace

lerp_cam_main::lerp_cam_main() {
    register_call("ResetPnl", [this] { ResetPnl(); });
    register_sequence("Transition", [this] { return Transition(); });
}

void lerp_cam_main::start() {
    // Called for its request flag, which makes the next update start a glide.
    LerpNext();
    Instance = *this;
    // Stop 0 is where the first glide goes, whatever LerpNext picked.
    i = 0;
}

void lerp_cam_main::update() {
    if (!isLerp) return;
    // Lowered before the sequence starts, so one request starts one glide and not one per frame.
    // The flag is shared, so the first rail whose update sees it takes the request.
    isLerp = false;
    start_sequence("Transition");
}

void lerp_cam_main::LerpNext() {
    isLerp = true;
    // With 3 stops the index runs 0, 1, 2, 0; with no stops it becomes 0.
    i = i < stop_count() - 1 ? i + 1 : 0;
}

void lerp_cam_main::LerpPreviouse() {
    isLerp = true;
    // From stop 0 of 3 this goes to 2. With no stops it gives -1, which the range checks in
    // Transition and Armor reject.
    i = i > 0 ? i - 1 : stop_count() - 1;
}

void lerp_cam_main::ChangeIndex() { i = 0; }

void lerp_cam_main::ResetPanals() {
    for (auto& panel : horsePnl) panel->set_active(false);
    horsePnl.front()->set_active(true);
}

void lerp_cam_main::Armor() {
    if (i < 0 || i >= static_cast<int>(horses.size())) return;
    engine::GameObject& horse = *horses[i];
    if (horse.child_count() == 0 || horse.child(0).child_count() == 0) return;
    engine::GameObject& indicator = horse.child(0).child(0);
    indicator.set_active(!indicator.active_self());
}

void lerp_cam_main::Pluse(std::string btn) {
    auto& store = engine().store();
    const int score = store.get(keys::score);
    if (score < upgrade_price) {
        notCoins->set_active(true);
        invoke("ResetPnl", 1.0);
        return;
    }
    engine::GameObject* pressed = engine::Button::selected();
    engine::Slider* bar = pressed ? pressed->get_component_in_children<engine::Slider>() : nullptr;
    // An upgrade button without a bar is a fault of the scene data; nothing is paid for it.
    if (!bar) return;
    bar->set_value(bar->value() + upgrade_step);
    const int value = static_cast<int>(std::trunc(bar->value()));
    // The stat and the price change hands in one write: never the one without the other.
    const std::string stat = btn + std::to_string(i);
    const std::string max_stat = "max" + stat;
    const engine::Store::Change upgrade[] = {
        {stat, value}, {max_stat, value}, {keys::score, add_coins(score, -upgrade_price)}};
    store.set_all(upgrade);
}

void lerp_cam_main::ResetPnl() { notCoins->set_active(false); }

engine::Sequence lerp_cam_main::Transition() {
    const engine::Clock& clock = engine().clock();
    float t = 0.0f;
    do {
        const float frame = static_cast<float>(clock.delta_time());
        // At time scale 1 and a duration of 3.5, a frame of 0.02 s adds about 0.0057, so progress
        // 2 takes about 350 frames, or 7 s. At time scale 0 nothing is added and the glide waits.
        t += frame * (static_cast<float>(clock.time_scale()) / transitionDuration);
        const float f = std::clamp(t * frame, 0.0f, 1.0f);
        // The stop is read at every step, so a new choice turns a running glide.
        if (i >= 0 && i < stop_count()) {
            const engine::Transform& from = initialPos->transform();
            const engine::Transform& to = target[i]->transform();
            engine::Transform& camera = lerpCam->transform();
            camera.set_position(glm::mix(from.position(), to.position(), f));
            camera.set_rotation(nlerp(from.rotation(), to.rotation(), f));
        }
        co_await engine::next_frame();
    } while (t < 2.0f);
    isLerp = false;
}

}  // namespace busline
