#pragma once
/// The engine: the objects of the loaded scene and the frame loop that drives their components.
///
/// Each frame: apply a finished asynchronous load → input → pending scene starts → fixed steps
/// (each: fixed_update, then the physics step and its trigger contacts) → update → due delayed
/// calls → timed sequences resume → late_update → on_gui → destroy what was marked → apply a
/// plain scene load requested during the frame.
///
/// An object marked for destruction lives to the end of the frame, but from the moment it is
/// marked nothing reaches it or its children: no frame hooks, starts, delayed calls, sequences or
/// contacts. While a scene loads, changes a creation hook makes to objects the load has already
/// created take effect at once; objects further on are created as they stand when it gets there.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/delayed_calls.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/input.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/core/sequence_runner.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/render/scene_view.hpp"
#include "engine/store/store.hpp"
#include "engine/ui/overlay.hpp"

namespace engine {

class Engine {
public:
    /// Headless frames last this long in real time: the game's 35 frames per second.
    static constexpr double default_frame_time = 1.0 / 35.0;

    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Clock& clock() { return clock_; }
    Input& input() { return input_; }
    SceneManager& scenes() { return scenes_; }
    DelayedCalls& delayed_calls() { return delayed_; }
    SequenceRunner& sequences() { return sequences_; }
    Store& store() { return *store_; }
    /// The random source; seed it for a repeatable run.
    Random& random() { return random_; }
    void set_store(std::unique_ptr<Store> store) { store_ = std::move(store); }

    /// The sound: its device, listener and sources.
    Audio& audio() { return audio_; }
    /// The global audio pause switch: every playing source holds until it is lifted.
    bool audio_paused() const { return audio_.paused(); }
    void set_audio_paused(bool paused) { audio_.set_paused(paused); }

    /// A new active root object in the current scene.
    GameObject& create_object(std::string name);
    /// Marks `object` and its children for destruction at the end of the frame.
    void destroy(GameObject& object);
    /// Keeps the root of `object` alive across scene loads.
    void keep_across_loads(GameObject& object);

    /// The first object, in hierarchy order, that is active in the scene and carries `tag`.
    GameObject* find_with_tag(std::string_view tag) const;
    /// Every object active in the scene that carries `tag`, in hierarchy order.
    std::vector<GameObject*> find_all_with_tag(std::string_view tag) const;
    /// The first object named `name` whether shown or not; "A/B" names B below A.
    GameObject* find(std::string_view name) const;
    std::size_t root_count() const { return roots_.size(); }
    GameObject& root(std::size_t index) const { return *roots_.at(index); }

    /// Where the sound is heard from: the active, enabled camera that fills the screen, the one
    /// drawn last when there are several; null when there is none.
    const Transform* listener() const;

    /// Runs one frame that took `real_seconds`.
    void frame(double real_seconds = default_frame_time);
    void run_frames(int count, double real_seconds = default_frame_time);

    /// Width over height of the screen the game is shown on, which the front end's frame step
    /// sets before each frame; a camera's aspect follows it.
    float screen_aspect() const { return screen_aspect_; }
    void set_screen_aspect(float aspect) { screen_aspect_ = aspect; }

    /// The scene's sky and light settings, back to their defaults whenever a scene is replaced.
    RenderSettings& render_settings() { return render_settings_; }
    /// The immediate-mode overlay that on_gui draws into.
    Overlay& overlay() { return overlay_; }
    /// The physics, stepped at each fixed step after fixed_update; it hands out the contacts.
    PhysicsWorld& physics() { return physics_; }
    /// Called whenever an object's own active flag changes, except while a scene builds.
    void set_activation_observer(std::function<void(GameObject&, bool)> observer) {
        activation_observer_ = std::move(observer);
    }
    /// True while a scene builder runs: creation hooks wait until the whole scene exists.
    bool building() const { return building_; }
    /// True from the start of a frame to its end, scene loads at either end included.
    bool in_frame() const { return in_frame_; }
    /// True while a scene replaces the last one: its teardown, its build and its creation.
    bool loading() const { return loading_; }
    /// True while the outgoing scene is torn down, its hooks running.
    bool tearing_down() const { return tearing_down_; }

private:
    friend class GameObject;
    friend class SceneManager;

    void replace_scene(const std::function<void(Engine&)>& build);
    void queue_start(Component& component) { starts_.push_back(Ref<Component>(component)); }
    void run_starts();
    void flush_destroyed();
    void flush_destroy_queue();
    template <class Hook>
    void each_running(Hook hook);
    void notify_activation(GameObject& object, bool active) {
        if (activation_observer_ && !building_) activation_observer_(object, active);
    }

    Audio audio_;
    Clock clock_;
    Input input_;
    SceneManager scenes_;
    DelayedCalls delayed_;
    SequenceRunner sequences_;
    std::unique_ptr<Store> store_;
    Random random_;
    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<Ref<Component>> starts_;
    std::vector<Ref<GameObject>> destroy_queue_;
    PhysicsWorld physics_;
    RenderSettings render_settings_;
    Overlay overlay_;
    std::function<void(GameObject&, bool)> activation_observer_;
    float screen_aspect_ = 16.0f / 9.0f;
    bool building_ = false;
    bool in_frame_ = false;
    bool loading_ = false;
    bool tearing_down_ = false;
};

}  // namespace engine
