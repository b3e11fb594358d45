#include "src/platform/vehicle_controller.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.hpp"
#include "engine/core/engine.hpp"
#include "src/platform/game_sounds.hpp"
#include "src/platform/haptics.hpp"

namespace busline {

namespace {

/// How long a loop takes to fade fully in or out, in real seconds.
constexpr float cross_fade_seconds = 0.3f;
/// The engine's speed at the governor, and how far the accelerator alone lifts it.
constexpr float top_rpm = 2000.0f;
constexpr float throttle_rpm = 250.0f;

}  // namespace

engine::AudioSource& VehicleController::sound(Sound which) {
    if (sounds_[which]) return *sounds_[which];
    const GameSounds& bank = GameSounds::get();
    struct Kind {
        const engine::ClipRef& clip;
        bool loop;
        float volume;
    };
    const Kind kinds[sound_count] = {
        {bank.EngineIdle, true, 0.35f}, {bank.EngineLoad, true, 0.35f}, {bank.EngineOffLoad, true, 0.3f},
        {bank.Starter, false, 0.3f},    {bank.Horn, true, 0.3f},        {bank.AirBrake, false, 0.2f},
        {bank.Doors, false, 0.25f},     {bank.Indicator, true, 0.25f},   {bank.Tyres, true, 0.15f},
        {bank.Thud, false, 0.4f},       {bank.Knock, false, 0.5f},
    };
    const Kind& kind = kinds[which];
    auto& source = game_object().add_child(kind.clip->name()).add_component<engine::AudioSource>();
    source.clip = kind.clip;
    source.loop = kind.loop;
    source.volume = kind.volume;
    sounds_[which] = &source;
    return source;
}

void VehicleController::start() { share_[idle] = 1.0f; }

void VehicleController::OffBusSounds() {
    loops_on_ = false;
    for (int loop : {idle, load, off_load}) {
        share_[loop] = 0.0f;
        if (sounds_[loop]) sounds_[loop]->stop();
    }
}

void VehicleController::wake_engine_sounds() { loops_on_ = true; }

int VehicleController::sound_loops_playing() const {
    if (!loops_on_ || !engine_running_ || starting_) return 0;
    return int(share_[idle] > 0.0f) + int(share_[load] > 0.0f) + int(share_[off_load] > 0.0f);
}

void VehicleController::set_engine_running(bool running) {
    if (running == engine_running_) return;
    engine_running_ = running;
    if (!running) {
        const bool loops_were_on = loops_on_;
        OffBusSounds();
        loops_on_ = loops_were_on;
        starting_ = false;
        sound(starter).stop();
        return;
    }
    starting_ = true;
    sound(starter).play();
}

void VehicleController::doors() { sound(door).play(); }

void VehicleController::knock(float strength) {
    // A blow rings on for a moment: one scrape along a wall is one knock, not a rattle, unless
    // a harder one follows.
    constexpr double ringing_seconds = 0.3;
    const double now = engine().clock().time();
    if (now - last_knock_.at < ringing_seconds && strength <= last_knock_.strength) return;
    last_knock_ = {now, strength};
    // A touch is a dull thud; a real blow bangs the panels.
    engine::AudioSource& source = sound(strength < 0.25f ? thud : bang);
    source.volume = (strength < 0.25f ? 0.4f : 0.6f) * (0.35f + 0.65f * strength);
    source.play();
    buzz(Buzz::knock, strength);
}

bool VehicleController::game_frozen() const { return engine().clock().time_scale() < 0.01; }

int VehicleController::leading_loop(float throttle) const {
    if (!loops_on_ || !engine_running_ || starting_) return -1;
    if (throttle > 0.0f) return load;
    return speed_kmh() > 3.0f ? off_load : idle;
}

void VehicleController::run_sounds(float throttle, float steering) {
    const float dt = float(engine().clock().unscaled_delta_time());
    const float speed = speed_kmh();
    if (game_frozen()) throttle = 0.0f;
    if (starting_ && !sound(starter).is_playing()) starting_ = false;  // it caught

    // The three loops: the leading one fades in, the others out; a loop that was silent comes
    // in at once, so the engine is heard the moment the driver touches the pedal.
    const int lead = leading_loop(throttle);
    const bool from_silence = share_[idle] + share_[load] + share_[off_load] == 0.0f;
    const float step = dt / cross_fade_seconds;
    for (int loop : {idle, load, off_load}) {
        float& share = share_[loop];
        if (lead < 0) share = 0.0f;
        else if (loop == lead) share = from_silence ? 1.0f : std::min(1.0f, share + step);
        else share = std::max(0.0f, share - step);
        engine::AudioSource& source = sound(Sound(loop));
        if (share <= 0.0f) {
            source.stop();
            continue;
        }
        if (!source.is_playing()) source.play();
    }
    // The engine's speed follows the road speed up to the governor, and the foot a little.
    const float target_rpm =
        GameSounds::idle_rpm + (top_rpm - GameSounds::idle_rpm) * std::clamp(speed / top_speed_kmh, 0.0f, 1.0f) +
        throttle_rpm * throttle;
    rpm_ = rpm_ == 0.0f ? target_rpm : rpm_ + (target_rpm - rpm_) * std::min(1.0f, dt * 6.0f);
    const float base_volume[3] = {0.35f, 0.35f, 0.3f};
    for (int loop : {idle, load, off_load}) {
        if (!sounds_[loop]) continue;
        sounds_[loop]->pitch = rpm_ / GameSounds::idle_rpm;
        sounds_[loop]->volume = base_volume[loop] * share_[loop];
    }

    // The horn while held; indicators while the wheels are turned; tyres on a hard turn at speed.
    auto hold = [this](Sound which, bool on) {
        engine::AudioSource& source = sound(which);
        if (on && !source.is_playing()) source.play();
        if (!on && source.is_playing()) source.stop();
    };
    hold(horn_sound, horn);
    const bool running = engine_running_ && !game_frozen();
    hold(indicator, running && std::abs(steering) > 0.3f && speed > 2.0f);
    hold(tyres, running && std::abs(steering) > 0.6f && speed > 35.0f);

    // The air brakes let off when the bus comes to a stand.
    if (last_speed_ > 8.0f && speed < 1.0f) sound(air_brake).play();
    last_speed_ = speed;
}

VehicleController* player_vehicle(engine::Engine& engine) {
    engine::GameObject* bus = engine.find_with_tag("Player");
    return bus ? bus->get_component<VehicleController>() : nullptr;
}

}  // namespace busline
