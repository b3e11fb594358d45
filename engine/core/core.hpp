#pragma once
/// The objects of the loaded scene, the clock, delayed calls and sequences that drive them, and
/// the walks of the frame's hooks. `Engine` (engine/engine.hpp) ties it to the modules above.
///
/// A frame's walks visit only what runs: each hook (fixed update, update, late update, on_gui)
/// keeps the list of the running components that have it, in hierarchy order. A component joins
/// once it is enabled and started and leaves as it is disabled, hidden or marked for destruction.
///
/// An object marked for destruction lives to the end of the frame, but from the moment it is
/// marked nothing reaches it or its children: no frame hooks, starts, delayed calls, sequences or
/// contacts. While a scene loads, changes a creation hook makes to objects the load has already
/// created take effect at once; objects further on are created as they stand when it gets there.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/clock.hpp"
#include "engine/core/component_list.hpp"
#include "engine/core/delayed_calls.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/input.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/core/sequence_runner.hpp"

namespace engine {

class Engine;

class Core {
public:
    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;

    /// The engine this core belongs to.
    Engine& engine() const { return engine_; }
    Clock& clock() { return clock_; }
    Input& input() { return input_; }
    SceneManager& scenes() { return scenes_; }
    DelayedCalls& delayed_calls() { return delayed_; }
    SequenceRunner& sequences() { return sequences_; }
    /// The random source; seed it for a repeatable run.
    Random& random() { return random_; }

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

    /// The enabled components of the classes that keep such a list (`using listed_as = T;` in T),
    /// in hierarchy order.
    template <class T>
    const ComponentList& enabled_of() const {
        static const ComponentList none;
        auto it = listed_.find(std::type_index(typeid(T)));
        return it == listed_.end() ? none : it->second;
    }

    /// What a module (sound, physics, drawing) offers to the components below it, by type.
    template <class T>
    void provide(T& service) {
        services_.emplace_back(std::type_index(typeid(T)), &service);
    }
    template <class T>
    T& service() const {
        for (auto& [type, service] : services_)
            if (type == std::type_index(typeid(T))) return *static_cast<T*>(service);
        fail_missing_service(typeid(T).name());
    }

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

protected:
    explicit Core(Engine& engine);
    ~Core();

    /// Destroys every object, kept ones included, calling their hooks.
    void destroy_scene();
    /// Runs the starts queued since the last time, and those they queue.
    void run_starts();
    /// Calls `hook` on every running component that has it, in hierarchy order.
    void walk(Hook hook);
    void flush_destroyed();
    /// A new scene is about to be built: the owner resets what belongs to one scene.
    virtual void on_scene_replaced() {}

    bool in_frame_ = false;

private:
    friend class GameObject;
    friend class Component;
    friend class SceneManager;

    [[noreturn]] static void fail_missing_service(const char* type);
    void replace_scene(const std::function<void(Engine&)>& build);
    void queue_start(Component& component) { starts_.push_back(Ref<Component>(component)); }
    void flush_destroy_queue();
    void notify_activation(GameObject& object, bool active) {
        if (activation_observer_ && !building_) activation_observer_(object, active);
    }
    /// Sets each root's place after the list of roots changed.
    void number_roots();
    /// Whether `object`'s root is one of this scene's (not one of a scene being torn down).
    bool in_scene(const GameObject& object) const;

    /// Puts `c` into, or takes it out of, the lists its state calls for.
    void relist(Component& c);
    void unlist(Component& c);
    void unlist_tree(GameObject& object);
    void retag(GameObject& object, const std::string& from, const std::string& to);
    void untag(GameObject& object);

    Engine& engine_;
    Clock clock_;
    Input input_;
    SceneManager scenes_;
    DelayedCalls delayed_;
    SequenceRunner sequences_;
    Random random_;
    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<Ref<Component>> starts_;
    std::vector<Ref<GameObject>> destroy_queue_;
    std::array<ComponentList, hook_count> hooks_;
    std::unordered_map<std::type_index, ComponentList> listed_;
    /// Objects by tag, in hierarchy order, shown or not; the default tag is not kept.
    std::unordered_map<std::string, std::vector<GameObject*>> tagged_;
    std::vector<std::pair<std::type_index, void*>> services_;
    std::function<void(GameObject&, bool)> activation_observer_;
    bool building_ = false;
    bool loading_ = false;
    bool tearing_down_ = false;
};

}  // namespace engine
