#include "engine/core/game_object.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scoped_flag.hpp"

namespace engine {

GameObject::GameObject(Engine& engine, std::string name, GameObject* parent)
    : engine_(engine),
      name_(std::move(name)),
      awaiting_load_walk_(engine.building()),
      parent_(parent),
      transform_(*this) {}

GameObject::~GameObject() = default;

bool GameObject::active_in_scene() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->active_) return false;
    return alive();
}

void GameObject::set_active(bool active) {
    if (active_ == active) return;
    if (changing_) {
        // Without this, two hooks that flip the object back and forth would never end.
        log_line(std::string("set_active(") + (active ? "true" : "false") + ") on \"" + name_ +
                 "\" refused: it is called while the object is being " + (active ? "hidden" : "shown"));
        return;
    }
    const bool was = active_in_scene();
    active_ = active;
    engine_.notify_activation(*this, active);
    const bool now = active_in_scene();
    if (was == now || awaiting_load_walk_ || (now && in_teardown())) return;
    ScopedFlag changing(changing_);
    propagate(now);
}

bool GameObject::being_destroyed() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (o->destroy_marked_) return true;
    return false;
}

bool GameObject::in_teardown() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (o->tearing_down_) return true;
    return false;
}

bool GameObject::takes_enables() const { return !awaiting_load_walk_ && !in_teardown() && active_in_scene(); }

GameObject& GameObject::add_child(std::string name) {
    children_.push_back(std::make_unique<GameObject>(engine_, std::move(name), this));
    return *children_.back();
}

GameObject* GameObject::find_child(std::string_view name) const {
    for (auto& child : children_)
        if (child->name_ == name) return child.get();
    return nullptr;
}

std::shared_ptr<Component> GameObject::share(const Component& component) const {
    for (auto& c : components_)
        if (c.get() == &component) return c;
    return nullptr;
}

void GameObject::attach(std::shared_ptr<Component> component) {
    component->object_ = this;
    components_.push_back(component);
    if (takes_enables()) enable_component(*component);
}

void GameObject::propagate(bool now_active, bool follow_state) {
    // Index loops: a hook may add components or children while we walk. A hook that flips a
    // parent back ends this walk; the flip ran its own.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        if (follow_state && active_in_scene() != now_active) return;
        std::shared_ptr<Component> c = components_[i];
        if (now_active) {
            enable_component(*c);
        } else {
            engine_.sequences().stop_all(*c);
            disable_component(*c);
        }
    }
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (follow_state && active_in_scene() != now_active) return;
        GameObject& child = *children_[i];
        if (child.active_) child.propagate(now_active, follow_state);
    }
}

void GameObject::load_walk() {
    awaiting_load_walk_ = false;
    // Index loops: a hook may add components or children, or hide this object, while we walk.
    for (std::size_t i = 0; i < components_.size() && active_in_scene(); ++i) {
        std::shared_ptr<Component> c = components_[i];
        enable_component(*c);
    }
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->load_walk();
}

void GameObject::enable_component(Component& c) {
    if (c.enable_called_) return;
    // Created with its object even when switched off: awake may publish the component.
    if (!c.awoken_) {
        c.awoken_ = true;
        c.awake();
    }
    if (!c.enabled_ || !active_in_scene()) return;
    c.enable_called_ = true;
    c.on_enable();
    if (!c.started_) engine_.queue_start(c);
}

void GameObject::disable_component(Component& c) {
    if (!c.enable_called_) return;
    c.enable_called_ = false;
    c.on_disable();
}

void GameObject::destroy_tree() {
    if (!alive()) return;
    ScopedFlag tearing_down(tearing_down_);
    if (active_in_scene()) propagate(false, false);
    for (std::size_t i = 0; i < components_.size(); ++i) {
        std::shared_ptr<Component> c = components_[i];
        if (c->awoken_) c->on_destroy();
        // After on_destroy: a sequence it starts must not outlive the component.
        engine_.sequences().stop_all(*c);
        c->end_life();
    }
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->destroy_tree();
    end_life();
    // Components that a holder still shares must not reach this object any more.
    for (auto& c : components_) c->object_ = nullptr;
}

std::unique_ptr<GameObject> GameObject::detach_child(GameObject& child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&](const std::unique_ptr<GameObject>& c) { return c.get() == &child; });
    if (it == children_.end()) return nullptr;
    auto owned = std::move(*it);
    children_.erase(it);
    return owned;
}

}  // namespace engine
