#include "engine/core/game_object.hpp"

#include <algorithm>

#include "engine/core/core.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scoped_flag.hpp"

namespace engine {

GameObject::GameObject(Core& core, std::string name, GameObject* parent)
    : core_(core),
      name_(std::move(name)),
      awaiting_load_walk_(core.building()),
      parent_(parent),
      depth_(parent ? parent->depth_ + 1 : 0),
      transform_(*this) {}

GameObject::~GameObject() = default;

Engine& GameObject::engine() const { return core_.engine(); }

void GameObject::set_tag(std::string tag) {
    if (tag == tag_) return;
    std::string old = std::exchange(tag_, std::move(tag));
    if (alive()) core_.retag(*this, old, tag_);
}

bool hierarchy_before(const GameObject& a, const GameObject& b) {
    const GameObject* x = &a;
    const GameObject* y = &b;
    while (x->depth_ > y->depth_) x = x->parent_;
    while (y->depth_ > x->depth_) y = y->parent_;
    // One is the other's parent (or further up): the parent comes first.
    if (x == y) return a.depth_ < b.depth_;
    while (x->parent_ != y->parent_) {
        x = x->parent_;
        y = y->parent_;
    }
    return x->index_ < y->index_;
}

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
    core_.notify_activation(*this, active);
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
    children_.push_back(std::make_unique<GameObject>(core_, std::move(name), this));
    children_.back()->index_ = children_.size() - 1;
    return *children_.back();
}

GameObject* GameObject::find_child(std::string_view name) const {
    for (auto& child : children_)
        if (child->name_ == name) return child.get();
    return nullptr;
}

void GameObject::attach(std::shared_ptr<Component> component) {
    component->object_ = this;
    component->index_ = components_.size();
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
            core_.sequences().stop_all(*c);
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
    core_.relist(c);
    c.on_enable();
    if (!c.started_) core_.queue_start(c);
}

void GameObject::disable_component(Component& c) {
    if (!c.enable_called_) return;
    c.enable_called_ = false;
    core_.relist(c);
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
        core_.sequences().stop_all(*c);
        c->end_life();
    }
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->destroy_tree();
    core_.untag(*this);
    end_life();
    // A component still reached afterwards (a delayed call's owner, a handle held past the
    // frame) finds no object: its accessors fail as an empty handle does.
    for (auto& c : components_) c->object_ = nullptr;
}

std::unique_ptr<GameObject> GameObject::detach_child(GameObject& child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&](const std::unique_ptr<GameObject>& c) { return c.get() == &child; });
    if (it == children_.end()) return nullptr;
    auto owned = std::move(*it);
    it = children_.erase(it);
    for (; it != children_.end(); ++it) --(*it)->index_;
    return owned;
}

}  // namespace engine
