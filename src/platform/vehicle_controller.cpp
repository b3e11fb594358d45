#include "src/platform/vehicle_controller.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.hpp"
#include "engine/audio/clip_stream.hpp"
#include "engine/core/engine.hpp"
#include "src/platform/diesel_voice.hpp"
#include "src/platform/game_sounds.hpp"
#include "src/platform/haptics.hpp"

namespace busline {

namespace {

/// How long a loop takes to fade fully in or out, in real seconds.
constexpr float cross_fade_seconds = 0.3f;
/// The load each of the three loops sounds at: idling, pulling (from light to full pedal), and
/// coasting with the engine holding the bus back.
constexpr float idle_load = 0.35f;
constexpr float light_load = 0.4f;
constexpr float off_load_load = 0.0f;
constexpr float engine_volume = 0.5f;
/// When the engine catches it flares to about this speed and settles to idle.
constexpr float flare_rpm = 1150.0f;
constexpr float flare_seconds = 1.2f;
/// The air brakes let off when the bus stands (under 1 km/h) having been over 8 km/h in the
/// last two seconds.
constexpr float stand_kmh = 1.0f;
constexpr float moving_kmh = 8.0f;
constexpr float stop_window_seconds = 2.0f;
/// The reversing alarm, plain over the idling engine without drowning it.
constexpr float reverse_beep_volume = 0.08f;
/// The bus's sounds are heard at full volume all round it: the chase camera stands within this.
constexpr float bus_sound_radius = 20.0f;

}  // namespace

engine::AudioSource& VehicleController::sound(Sound which) {
    if (sounds_[which]) return *sounds_[which];
    const GameSounds& bank = GameSounds::get();
    struct Kind {
        const char* name;
        const engine::ClipRef* clip;
        bool loop;
        const glm::vec3* place;
    };
    const Kind kinds[sound_count] = {
        {"EngineIdle", nullptr, true, &engine_place}, {"EngineLoad", nullptr, true, &engine_place},
        {"EngineOffLoad", nullptr, true, &engine_place}, {"Starter", &bank.Starter, false, &engine_place},
        {"Horn", &bank.Horn, true, nullptr},             {"AirBrake", &bank.AirBrake, false, nullptr},
        {"DoorsOpen", &bank.DoorsOpen, false, &door_place}, {"DoorsClose", &bank.DoorsClose, false, &door_place},
        {"Indicator", &bank.Indicator, true, nullptr},   {"Tyres", &bank.Tyres, true, nullptr},
        {"Thud", &bank.Thud, false, nullptr},            {"Knock", &bank.Knock, false, nullptr},
        {"ReverseBeep", &bank.ReverseBeep, true, &engine_place},
    };
    const Kind& kind = kinds[which];
    engine::GameObject& child = game_object().add_child(kind.name);
    if (kind.place) child.transform().local_position = *kind.place;
    auto& source = child.add_component<engine::AudioSource>();
    source.spatial = true;
    source.min_distance = bus_sound_radius;
    source.max_distance = 200.0f;
    source.loop = kind.loop;
    if (kind.clip) source.clip = *kind.clip;
    if (which <= off_load) {
        diesels_[which] = std::make_shared<DieselVoice>(101u + unsigned(which));
        source.stream = diesels_[which];
    } else if (which == horn_sound) {
        // Sample-exact attack and release: the horn blows in over 15 ms and dies over 70.
        horn_stream_ = std::make_shared<engine::ClipStream>(bank.Horn);
        source.stream = horn_stream_;
        source.fade_in_seconds = 0.015f;
        source.fade_out_seconds = 0.07f;
        source.volume = 0.37f;
    } else if (which == indicator) {
        source.volume = 0.6f;
    } else if (which == reverse_beep) {
        source.volume = reverse_beep_volume;
    } else if (which == tyres) {
        tyre_stream_ = std::make_shared<engine::ClipStream>(bank.Tyres);
        source.stream = tyre_stream_;
    }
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
        flare_ = 0.0f;
        gearbox_.reset();
        sound(starter).stop();
        return;
    }
    starting_ = true;
    play_varied(sound(starter), 0.25f);
}

void VehicleController::doors(bool open) {
    if (open) {
        play_varied(sound(doors_open), 0.4f);
        if (!sound(air_brake).is_playing()) play_varied(sound(air_brake), 0.3f);
        since_moving_ = 1e9f;
    } else {
        play_varied(sound(doors_close), 0.45f);
    }
}

void VehicleController::knock(float strength) {
    // A blow rings on for a moment: one scrape along a wall is one knock, not a rattle, unless
    // a harder one follows.
    constexpr double ringing_seconds = 0.3;
    const double now = engine().clock().time();
    if (now - last_knock_.at < ringing_seconds && strength <= last_knock_.strength) return;
    last_knock_ = {now, strength};
    // A touch is a dull thud; a real blow bangs the panels.
    const bool touch = strength < 0.25f;
    play_varied(sound(touch ? thud : bang), (touch ? 0.45f : 0.6f) * (0.35f + 0.65f * strength));
    buzz(Buzz::knock, strength);
}

bool VehicleController::game_frozen() const { return engine().clock().time_scale() < 0.01; }

int VehicleController::leading_loop(float throttle) const {
    if (!loops_on_ || !engine_running_ || starting_) return -1;
    if (throttle > 0.0f) return load;
    return speed_kmh() > 3.0f ? off_load : idle;
}

void VehicleController::run_engine(float throttle, float dt) {
    // The three loops: the leading one fades in, the others out; a loop that was silent comes
    // in at once (its own fade-in aside), so the engine is heard the moment the driver touches
    // the pedal.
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

    // Caught: the engine flares up and settles to idle.
    float rpm = gearbox_.rpm();
    float flare_load = 0.0f;
    if (flare_ > 0.0f) {
        const float left = flare_ / flare_seconds;
        rpm = std::max(rpm, Gearbox::idle_rpm + (flare_rpm - Gearbox::idle_rpm) * left * left);
        flare_load = 0.8f * left;
        flare_ = std::max(0.0f, flare_ - dt);
    }
    rpm_ = rpm;
    // A gear change eases the engine off for a moment.
    const float pulling = (light_load + (1.0f - light_load) * throttle) * (gearbox_.shifting() ? 0.6f : 1.0f);
    const float loads[3] = {std::max(idle_load, flare_load), pulling, off_load_load};
    for (int loop : {idle, load, off_load}) {
        if (!sounds_[loop]) continue;
        diesels_[loop]->rpm = rpm_;
        diesels_[loop]->load = loads[loop];
        sounds_[loop]->volume = engine_volume * share_[loop];
    }
}

void VehicleController::watch_for_stop(float speed, float dt) {
    if (speed > moving_kmh) since_moving_ = 0.0f;
    else since_moving_ += dt;
    if (speed < stand_kmh && since_moving_ <= stop_window_seconds && !sound(air_brake).is_playing()) {
        play_varied(sound(air_brake), 0.3f);
        since_moving_ = 1e9f;  // once for this stop
    }
}

void VehicleController::run_sounds(float throttle, float steering) {
    const float dt = float(engine().clock().unscaled_delta_time());
    const float game_dt = float(engine().clock().delta_time());
    const float speed = speed_kmh();
    if (game_frozen()) throttle = 0.0f;
    if (starting_ && !sound(starter).is_playing()) {
        starting_ = false;  // it caught
        flare_ = flare_seconds;
    }
    gearbox_.step(game_dt, speed, engine_running_ ? throttle : 0.0f);
    run_engine(throttle, dt);

    // The horn while held; indicators while the wheels are turned; tyres on a hard turn at
    // speed, louder and higher the harder they slip.
    auto hold = [this](Sound which, bool on) {
        engine::AudioSource& source = sound(which);
        if (on && !source.is_playing()) source.play();
        if (!on && source.is_playing()) source.stop();
    };
    hold(horn_sound, horn);
    const bool running = engine_running_ && !game_frozen();
    hold(indicator, running && std::abs(steering) > 0.3f && speed > 2.0f);
    const float slip = std::clamp((std::abs(steering) - 0.6f) / 0.4f, 0.0f, 1.0f) *
                       std::clamp((speed - 35.0f) / 40.0f + 0.3f, 0.0f, 1.0f);
    hold(tyres, running && std::abs(steering) > 0.6f && speed > 35.0f);
    hold(reverse_beep, running && in_reverse());
    sound(tyres).volume = 0.12f + 0.18f * slip;
    tyre_stream_->pitch = 0.9f + 0.25f * slip;

    watch_for_stop(speed, dt);
}

VehicleController* player_vehicle(engine::Engine& engine) {
    engine::GameObject* bus = engine.find_with_tag("Player");
    return bus ? bus->get_component<VehicleController>() : nullptr;
}

}  // namespace busline
