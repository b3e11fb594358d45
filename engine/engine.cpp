/*
 * Makes the modules available to the scene's components, picks the one camera that also places the
 * listener, and drives the scene through each frame in a fixed order of steps.
 */
#include "engine/engine.hpp"

#include "engine/core/scoped_flag.hpp"

namespace engine {

Engine::Engine() : Core(*this), store_(std::make_unique<MemoryStore>()) {
    provide(audio_);
    provide(physics_);
    provide(render_settings_);
    provide(overlay_);
}

// Members are destroyed before the Core base, so leaving the scene to the base would be too late:
// physics_ and audio_ would already be gone.
Engine::~Engine() {
    // The scene goes before the modules its components hold on to.
    destroy_scene();
}

const Camera* Engine::screen_camera() const {
    const Camera* best = nullptr;
    const ComponentList& cameras = enabled_of<Camera>();
    for (std::size_t i = 0; i < cameras.size(); ++i) {
        const auto& camera = static_cast<const Camera&>(cameras[i]);
        if (!camera.enabled() || camera.game_object().being_destroyed()) continue;
        const bool whole_screen = camera.rect.width >= 1.0f && camera.rect.height >= 1.0f;
        // On equal depth the later camera in the list wins: of depths 0, 1 and 1, the third is
        // taken.
        if (whole_screen && (!best || camera.depth >= best->depth)) best = &camera;
    }
    return best;
}

const Transform* Engine::listener() const {
    const Camera* camera = screen_camera();
    return camera ? &camera->transform() : nullptr;
}

void Engine::frame(double real_seconds) {
    ScopedFlag in_frame(in_frame_);
    scenes().apply_finished_async();
    input().begin_frame();
    clock().begin_frame(real_seconds);
    run_starts();
    while (clock().begin_fixed_step()) {
        walk(Hook::fixed_update);
        physics_.step(static_cast<float>(Clock::fixed_step));
    }
    clock().end_fixed_steps();
    // A second pass, so that what the fixed steps added gets its start before the update walk.
    run_starts();
    walk(Hook::update);
    delayed_calls().run_due(clock().time());
    sequences().resume_due();
    walk(Hook::late_update);
    audio_.update(real_seconds, listener());
    overlay_.begin_pass();
    walk(Hook::on_gui);
    flush_destroyed();
    scenes().apply_pending();
}

void Engine::run_frames(int count, double real_seconds) {
    for (int i = 0; i < count; ++i) frame(real_seconds);
}

}  // namespace engine
