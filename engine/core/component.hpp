#pragma once
/// Behaviour attached to a game object. All hooks are optional; the engine calls them in the
/// order its frame loop fixes (see engine.hpp). Operations that are called by name (delayed calls,
/// sequences started by name) are registered by the component next to their definitions.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/sequence.hpp"

namespace engine {

class Collider;
class Engine;
class GameObject;
class Transform;
class Core;

/// The hooks a frame walks over; a component is walked only for those it overrides.
enum class Hook : std::uint8_t { fixed_update, update, late_update, on_gui };
inline constexpr std::size_t hook_count = 4;

class Component : public Object {
public:
    ~Component() override = default;

    /// These fail as an empty `Ref` does once the object is gone.
    GameObject& game_object() const;
    Transform& transform() const;
    Engine& engine() const;
    Core& core() const;
    /// Its place among its object's components.
    std::size_t index_in_object() const { return index_; }
    bool has_hook(Hook hook) const { return (hooks_ & bit(hook)) != 0; }

    /// The component's own switch; it runs only while enabled and its object is active in the scene.
    bool enabled() const { return enabled_; }
    void set_enabled(bool enabled);
    bool is_active_and_enabled() const { return enable_called_; }

    /// Created: the first time its object is active in the scene.
    virtual void awake() {}
    /// After awake, and on every later activation.
    virtual void on_enable() {}
    /// Once, before the first update, after every object of a freshly loaded scene was created.
    virtual void start() {}
    virtual void fixed_update() {}
    virtual void update() {}
    virtual void late_update() {}
    virtual void on_trigger_enter(Collider&) {}
    virtual void on_trigger_stay(Collider&) {}
    virtual void on_trigger_exit(Collider&) {}
    /// The immediate-mode overlay pass, after late update.
    virtual void on_gui() {}
    virtual void on_disable() {}
    /// Once, when the component is destroyed, if it was ever created.
    virtual void on_destroy() {}

    /// Calls this component's operation registered as `name` after `delay` seconds of game time.
    /// An unknown name writes an error line to the log and does nothing else.
    void invoke(std::string_view name, double delay);
    /// Drops every pending delayed call of this component's operation `name`.
    void cancel_invoke(std::string_view name);

    /// Runs `sequence` at once up to its first wait; it belongs to this component from then on.
    SequenceId start_sequence(Sequence sequence, std::string name = {});
    /// Starts the sequence registered as `name`.
    SequenceId start_sequence(std::string_view name);
    void stop_sequence(SequenceId id);
    void stop_sequence(std::string_view name);
    void stop_all_sequences();

protected:
    Component() = default;
    void register_call(std::string name, std::function<void()> operation);
    void register_sequence(std::string name, std::function<Sequence()> factory);

private:
    friend class GameObject;
    friend class Engine;
    friend class DelayedCalls;
    friend class Core;

    static constexpr std::uint8_t bit(Hook hook) { return static_cast<std::uint8_t>(1u << static_cast<unsigned>(hook)); }

    /// The object's name for log lines, also once the object is gone.
    std::string owner_name() const;
    /// Calls of `name` scheduled before its last cancel carry an older epoch and do not run.
    std::uint32_t call_epoch(std::string_view name) const;
    /// Runs the operation registered as `name` if the call is of its current epoch.
    void run_call(std::string_view name, std::uint32_t epoch);

    template <class F>
    static const F* lookup(const std::vector<std::pair<std::string, F>>& table, std::string_view name) {
        for (auto& [n, f] : table)
            if (n == name) return &f;
        return nullptr;
    }

    GameObject* object_ = nullptr;
    std::size_t index_ = 0;
    /// The hooks its class overrides, and the hook lists it is in now.
    std::uint8_t hooks_ = 0;
    std::uint8_t listed_in_ = 0;
    /// The class whose list of enabled components it joins, if any.
    const std::type_info* listed_as_ = nullptr;
    bool in_enabled_list_ = false;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enable_called_ = false;
    bool started_ = false;
    std::vector<std::pair<std::string, std::function<void()>>> calls_;
    std::vector<std::pair<std::string, std::uint32_t>> call_epochs_;
    std::vector<std::pair<std::string, std::function<Sequence()>>> sequences_;
};

}  // namespace engine
