#pragma once
/// An object of a scene: a name, a tag, an own active flag, ordered children, a transform and
/// components. It is active in the scene when it and all its parents are active.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_set>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/transform.hpp"

namespace engine {

class Engine;
class Core;

/// The hooks that T (a component class) overrides, one bit per `Hook`.
template <class T>
constexpr std::uint8_t hooks_of() {
    auto own = [](bool overridden, Hook hook) {
        return overridden ? static_cast<std::uint8_t>(1u << static_cast<unsigned>(hook)) : std::uint8_t{0};
    };
    using Plain = void (Component::*)();
    return own(!std::is_same_v<decltype(&T::fixed_update), Plain>, Hook::fixed_update) |
           own(!std::is_same_v<decltype(&T::update), Plain>, Hook::update) |
           own(!std::is_same_v<decltype(&T::late_update), Plain>, Hook::late_update) |
           own(!std::is_same_v<decltype(&T::on_gui), Plain>, Hook::on_gui);
}

class GameObject : public Object {
public:
    GameObject(Core& core, std::string name, GameObject* parent);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void set_tag(std::string tag);
    bool compare_tag(std::string_view tag) const { return tag_ == tag; }

    bool active_self() const { return active_; }
    bool active_in_scene() const;
    /// Shows or hides the object; components below it are enabled or disabled accordingly, at
    /// once. A call from a hook of the object's own change (an on_disable that shows it again)
    /// is refused with a line in the log: the first change runs to its end.
    void set_active(bool active);

    /// This object itself was marked for destruction at the end of the frame; from then on
    /// nothing reaches it or its children: no frame hooks, delayed calls, sequences or contacts.
    bool marked_for_destruction() const { return destroy_marked_; }
    /// This object or a parent was marked for destruction.
    bool being_destroyed() const;

    GameObject* parent() const { return parent_; }
    std::size_t child_count() const { return children_.size(); }
    GameObject& child(std::size_t index) const { return *children_.at(index); }
    /// A new active child at the end of the list.
    GameObject& add_child(std::string name);
    /// The first direct child named `name`, or null.
    GameObject* find_child(std::string_view name) const;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Engine& engine() const;
    Core& core() const { return core_; }
    /// Its place among its parent's children (or among the scene's roots).
    std::size_t sibling_index() const { return index_; }

    template <class T, class... Args>
    T& add_component(Args&&... args) {
        auto component = std::make_shared<T>(std::forward<Args>(args)...);
        T& ref = *component;
        component->hooks_ = hooks_of<T>();
        if constexpr (requires { typename T::listed_as; }) component->listed_as_ = &typeid(typename T::listed_as);
        attach(std::move(component));
        return ref;
    }
    /// The first component of type T (or derived from it), or null.
    template <class T>
    T* get_component() const {
        for (auto& c : components_)
            if (auto* t = component_as<T>(*c)) return t;
        return nullptr;
    }
    /// `c` as a T (or a class derived from it), or null. A dynamic_cast compares class names,
    /// and most components asked are not a T: the classes known not to be one are remembered.
    template <class T>
    static T* component_as(Component& c) {
        const std::type_info* type = &typeid(c);
        // A final class has no others derived from it: only its own type is one.
        if constexpr (std::is_final_v<T>) return *type == typeid(T) ? static_cast<T*>(&c) : nullptr;
        thread_local std::unordered_set<const std::type_info*> not_a_t;
        if (not_a_t.count(type) != 0) return nullptr;
        T* t = dynamic_cast<T*>(&c);
        if (!t) not_a_t.insert(type);
        return t;
    }
    /// Like get_component, searching this object and then its children, depth first.
    template <class T>
    T* get_component_in_children() const {
        if (auto* t = get_component<T>()) return t;
        for (auto& child : children_)
            if (auto* t = child->template get_component_in_children<T>()) return t;
        return nullptr;
    }
    std::size_t component_count() const { return components_.size(); }
    Component& component(std::size_t index) const { return *components_.at(index); }

private:
    friend class Core;
    friend class Component;
    friend bool hierarchy_before(const GameObject& a, const GameObject& b);

    void attach(std::shared_ptr<Component> component);
    /// Runs the created/enabled or disabled hooks below this object after its state changed.
    /// `follow_state` stops the walk once the object's state no longer matches `now_active`.
    void propagate(bool now_active, bool follow_state = true);
    /// The scene load's walk: creates and enables what is shown, in hierarchy order. From the
    /// moment the walk reaches an object, changes to it take effect at once.
    void load_walk();
    /// This object or a parent is being destroyed, its hooks running.
    bool in_teardown() const;
    /// Whether a component switched on here is enabled now: the object runs, the load's walk
    /// has reached it, and it is not being destroyed.
    bool takes_enables() const;
    void enable_component(Component& c);
    void disable_component(Component& c);
    /// Destroys children and components, calling their hooks; the object itself ends too.
    void destroy_tree();
    std::unique_ptr<GameObject> detach_child(GameObject& child);

    Core& core_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool active_ = true;
    bool survives_loads_ = false;
    bool destroy_marked_ = false;
    bool awaiting_load_walk_;
    /// Its show/hide hooks are running; a nested change of the same object is refused.
    bool changing_ = false;
    /// Its destruction's hooks are running: what they switch on is not switched on again.
    bool tearing_down_ = false;
    GameObject* parent_;
    /// How many parents it has; objects never change parents, so neither does this.
    int depth_;
    std::size_t index_ = 0;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::shared_ptr<Component>> components_;
    Transform transform_;
};

/// Whether `a` comes before `b` in hierarchy order: a parent before its children, siblings in
/// their order.
bool hierarchy_before(const GameObject& a, const GameObject& b);

}  // namespace engine
