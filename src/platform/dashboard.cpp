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
    show_pictures();
}

void Dashboard::switch_engine() {
    auto* bus = player_vehicle(engine());
    if (!bus) return;
    bus->set_engine_running(!bus->engine_running());
    show_pictures();
}

void Dashboard::change_gear() {
    reverse_in_ = !reverse_in_;
    if (auto* bus = dynamic_cast<PhysicsBus*>(player_vehicle(engine()))) bus->input().reverse = reverse_in_;
    show_pictures();
}

void Dashboard::show_pictures() {
    auto* bus = player_vehicle(engine());
    const bool running = !bus || bus->engine_running();
    auto show = [](const engine::Ref<engine::Button>& button, const std::vector<std::string>& pictures, std::size_t i) {
        if (!button || i >= pictures.size()) return;
        if (auto* image = button->game_object().get_component<engine::Image>()) show_picture(*image, pictures[i]);
    };
    show(engine_button, engine_pictures, running ? 0 : 1);
    show(gear_button, gear_pictures, reverse_in_ ? 1 : 0);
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
    if (!touched && !touched_last_frame_) return;
    touched_last_frame_ = touched;

    auto& input = bus->input();
    // The up key drives forwards and the down key brakes a moving bus and backs a standing one;
    // the accelerator drives in whichever gear is in.
    const bool gear_was = reverse_in_;
    if (up) reverse_in_ = false;
    if (back && bus->speed_kmh() < 1.0f) reverse_in_ = true;
    if (reverse_in_ != gear_was) show_pictures();
    input.reverse = reverse_in_;
    const bool full_gas = held(accelerator) || keys.key_held(Key::up) || (back && reverse_in_);
    input.throttle = full_gas ? 1.0f : std::max(pad_gas, pad_ahead);
    const bool full_brake = held(brake) || keys.key_held(Key::space) || (back && !reverse_in_);
    input.brake = full_brake ? 1.0f : pad_brake;
    input.steer_left = left;
    input.steer_right = right;
    input.wheel = turned;
    input.tilt = TiltInput::active ? TiltInput::value : pad_steer;
}

}  // namespace busline
