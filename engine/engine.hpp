#pragma once
/// The engine: the core of the loaded scene (engine/core) tied to the modules that serve it —
/// sound, physics, the store, the scene's drawing settings and the overlay — and the frame loop.
///
/// Each frame: apply a finished asynchronous load → input → pending scene starts → fixed steps
/// (each: fixed_update, then the physics step and its trigger contacts) → update → due delayed
/// calls → timed sequences resume → late_update → on_gui → destroy what was marked → apply a
/// plain scene load requested during the frame.

#include <memory>

#include "engine/audio/audio.hpp"
#include "engine/core/core.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/render/scene_view.hpp"
#include "engine/store/store.hpp"
#include "engine/ui/overlay.hpp"

namespace engine {

class Engine : public Core {
public:
    /// Headless frames last this long in real time: the game's 35 frames per second.
    static constexpr double default_frame_time = 1.0 / 35.0;

    Engine();
    ~Engine();

    Store& store() { return *store_; }
    void set_store(std::unique_ptr<Store> store) { store_ = std::move(store); }

    /// The sound: its device, listener and sources.
    Audio& audio() { return audio_; }
    /// The global audio pause switch: every playing source holds until it is lifted.
    bool audio_paused() const { return audio_.paused(); }
    void set_audio_paused(bool paused) { audio_.set_paused(paused); }

    /// The active, enabled camera that fills the screen, the one drawn last when there are
    /// several; null when there is none.
    const Camera* screen_camera() const;
    /// Where the sound is heard from: the screen camera's place.
    const Transform* listener() const;

    /// Runs one frame that took `real_seconds`.
    void frame(double real_seconds = default_frame_time);
    void run_frames(int count, double real_seconds = default_frame_time);

    /// The scene's sky and light settings, back to their defaults whenever a scene is replaced.
    RenderSettings& render_settings() { return render_settings_; }
    /// The immediate-mode overlay that on_gui draws into.
    Overlay& overlay() { return overlay_; }
    /// The physics, stepped at each fixed step after fixed_update; it hands out the contacts.
    PhysicsWorld& physics() { return physics_; }

private:
    void on_scene_replaced() override { render_settings_ = {}; }

    Audio audio_;
    std::unique_ptr<Store> store_;
    PhysicsWorld physics_;
    RenderSettings render_settings_;
    Overlay overlay_;
};

}  // namespace engine
