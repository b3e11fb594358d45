#include "src/platform/dashboard.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/ui/widgets.hpp"
#include "src/platform/physics_bus.hpp"
#include "src/platform/picture_image.hpp"
#include "src/platform/tilt_steering.hpp"

namespace busline {

namespace {

bool held(const engine::Ref<engine::Button>& button) { return button && button->held(); }

/// A pad's stick or trigger beyond its dead zone, rescaled to 0..1 from there (a resting stick
/// never reads exactly 0), with its sign.
float past_dead_zone(float value, float dead_zone) {
    const float size = std::abs(value);
    if (size <= dead_zone) return 0.0f;
    return std::copysign(std::min(1.0f, (size - dead_zone) / (1.0f - dead_zone)), value);
}

void click_shown(const std::vector<engine::Ref<engine::Button>>& buttons) {
    for (const auto& button : buttons)
        if (button && button->game_object().active_in_scene()) {
            button->click();
            return;
        }
}

}  // namespace

void Dashboard::start() {
    load_tilt_sensitivity(engine().store());
    // Pedals and the horn are heard as what they do, not as clicks.
    for (const auto* pedal : {&accelerator, &brake, &steer_left, &steer_right})
        if (*pedal) (*pedal)->click_sound = false;
    for (const auto& button : horn_buttons)
        if (button) button->click_sound = false;
    show_state(false);
}

void Dashboard::on_disable() {
    engine_hint_until_ = -1.0;
    if (engine_hint) engine_hint->set_active(false);
    standing_since_ = -1.0;
    if (blocked_hint) blocked_hint->game_object().set_active(false);
    if (engine_button) engine_button->look = engine::Button::Look::plain;
}

void Dashboard::switch_engine() {
    auto* bus = player_vehicle(engine());
    if (!bus) return;
    bus->set_engine_running(!bus->engine_running());
    show_state(false);
}

bool Dashboard::reverse_gear() const {
    const auto* bus = player_vehicle(engine());
    return bus && bus->in_reverse();
}

void Dashboard::change_gear() { set_reverse(!reverse_gear()); }

void Dashboard::set_reverse(bool reverse) {
    auto* bus = dynamic_cast<PhysicsBus*>(player_vehicle(engine()));
    if (!bus || bus->input().reverse == reverse) return;
    bus->input().reverse = reverse;
    if (reverse && on_reverse) on_reverse();
    show_state(false);
}

void Dashboard::show_state(bool accelerating) {
    const auto* bus = player_vehicle(engine());
    const bool running = !bus || bus->engine_running();
    const double now = engine().clock().unscaled_time();
    if (accelerating && !running) engine_hint_until_ = now + engine_hint_seconds;
    if (running) engine_hint_until_ = -1.0;
    const bool hinting = now < engine_hint_until_;
    if (engine_hint && engine_hint->active_self() != hinting) engine_hint->set_active(hinting);
    if (engine_button) engine_button->look = hinting ? engine::Button::Look::accent : engine::Button::Look::plain;

    auto show = [](const engine::Ref<engine::Button>& button, const std::vector<std::string>& pictures, std::size_t i) {
        if (!button || i >= pictures.size()) return;
        if (auto* image = button->game_object().get_component<engine::Image>()) show_picture(*image, pictures[i]);
    };
    show(engine_button, engine_pictures, !running ? 1 : bus && bus->engine_starting() ? 2 : 0);
    show(gear_button, gear_pictures, bus && bus->in_reverse() ? 1 : 0);
}

void Dashboard::watch_for_blockage(const PhysicsBus& bus, bool driving_on) {
    // A bus a stop holds is frozen, and one whose engine is off has its own hint.
    const bool standing = driving_on && bus.engine_running() && !bus.engine_starting() && !bus.frozen() &&
                          bus.speed_kmh() < 1.0f;
    const double now = engine().clock().time();
    if (!standing) standing_since_ = -1.0;
    else if (standing_since_ < 0.0) standing_since_ = now;
    const bool blocked = standing_since_ >= 0.0 && now - standing_since_ >= blocked_after_seconds;
    if (!blocked_hint) return;
    if (blocked)
        blocked_hint->text = bus.in_reverse() ? blocked_behind_text : blocked_ahead_text;
    if (blocked_hint->game_object().active_self() != blocked) blocked_hint->game_object().set_active(blocked);
}

void Dashboard::update() {
    // The screen shows the steering of the chosen mode: the wheel, or the buttons; tilt needs neither.
    const bool buttons = !VehicleSettings::useSteeringWheel && !VehicleSettings::useAccelerometerForSteering;
    if (wheel) wheel->game_object().set_active(VehicleSettings::useSteeringWheel);
    if (steer_left) steer_left->game_object().set_active(buttons);
    if (steer_right) steer_right->game_object().set_active(buttons);

    const auto& keys = engine().input();
    using engine::Key;
    using engine::PadButton;
    if (keys.key_down(Key::c) || keys.pad_down(PadButton::b)) click_shown(camera_buttons);
    if (keys.key_down(Key::h) || keys.pad_down(PadButton::a)) click_shown(horn_buttons);
    if (keys.pad_down(PadButton::x)) click_shown({pause_button});

    auto* bus = dynamic_cast<PhysicsBus*>(player_vehicle(engine()));
    if (!bus) return;
    const engine::PadState& pad = keys.pad();
    bus->horn = keys.key_held(Key::h) || pad.pressed(PadButton::a) ||
                std::any_of(horn_buttons.begin(), horn_buttons.end(), [](const auto& b) { return held(b); });
    // The pad: the right trigger drives in the gear that is in, the left one brakes; the left
    // stick pushed up drives forwards, pulled back brakes or backs as the down key does, and
    // steers sideways past its dead zone through whichever steering the mode uses.
    const float pad_gas = past_dead_zone(pad.right_trigger, pad_trigger_dead_zone);
    const float pad_brake = past_dead_zone(pad.left_trigger, pad_trigger_dead_zone);
    const float pad_ahead = std::max(0.0f, past_dead_zone(-pad.left_y, pad_stick_dead_zone));
    const float pad_steer = past_dead_zone(pad.left_x, pad_stick_dead_zone);
    const bool up = keys.key_held(Key::up) || pad_ahead > 0.0f;
    const bool forward = held(accelerator) || up || pad_gas > 0.0f;
    const bool back = keys.key_held(Key::down) || pad.left_y > pad_stick_back;
    const bool stop = held(brake) || keys.key_held(Key::space) || pad_brake > 0.0f;
    const bool left = held(steer_left) || keys.key_held(Key::left) || pad_steer < 0.0f;
    const bool right = held(steer_right) || keys.key_held(Key::right) || pad_steer > 0.0f;
    const float dragged = wheel ? wheel->value : 0.0f;
    const float turned = dragged != 0.0f ? dragged : pad_steer;
    const bool touched = forward || back || stop || left || right || turned != 0.0f || TiltInput::active;
    // The up key drives forwards and the down key brakes a moving bus and backs a standing one;
    // the accelerator drives in whichever gear is in.
    if (up) set_reverse(false);
    if (back && bus->speed_kmh() < 1.0f) set_reverse(true);
    show_state(forward || (back && bus->input().reverse));
    watch_for_blockage(*bus, forward || (back && bus->input().reverse));
    if (!touched && !touched_last_frame_) return;
    touched_last_frame_ = touched;

    auto& input = bus->input();
    const bool reverse = input.reverse;
    const bool full_gas = held(accelerator) || keys.key_held(Key::up) || (back && reverse);
    input.throttle = full_gas ? 1.0f : std::max(pad_gas, pad_ahead);
    const bool full_brake = held(brake) || keys.key_held(Key::space) || (back && !reverse);
    input.brake = full_brake ? 1.0f : pad_brake;
    input.steer_left = left;
    input.steer_right = right;
    input.wheel = turned;
    input.tilt = TiltInput::active ? TiltInput::value : pad_steer;
}

}  // namespace busline
