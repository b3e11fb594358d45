/*
 * Owns the scene as a list of root objects and keeps indexes beside it: a list per hook, lists of
 * enabled components by class, and objects by tag. run_starts marks a component started and
 * relists it, which is what lets walk reach it. destroy only marks, queues and unlists;
 * flush_destroyed tears the objects down later. replace_scene tears the outgoing roots down,
 * builds the new scene, and only then walks the new roots to create them. A root's index_ has to
 * match its place in roots_, because in_scene relies on it.
 */
#include "engine/core/core.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/core/scoped_flag.hpp"

namespace engine {

namespace {

constexpr std::string_view default_tag = "Untagged";

/// Inserts `object` into `list` at its place in hierarchy order (most go at the end).
void insert_ordered(std::vector<GameObject*>& list, GameObject& object) {
    auto at = list.end();
    // Comparing with the last entry first spares the search in the usual case; the list must
    // already be sorted for lower_bound to work.
    if (!list.empty() && !hierarchy_before(*list.back(), object))
        at = std::lower_bound(list.begin(), list.end(), &object,
                              [](const GameObject* a, const GameObject* b) { return hierarchy_before(*a, *b); });
    list.insert(at, &object);
}

/// Whether the component's object and every parent are shown and none is marked for destruction.
bool runs_here(const Component& c) {
    // Checked up to the root for each call, so a component still listed below a hidden or marked
    // parent is passed over.
    for (const GameObject* o = &c.game_object(); o; o = o->parent())
        if (!o->active_self() || o->marked_for_destruction()) return false;
    return true;
}

}  // namespace

// clock_ is declared before sequences_, so it is already constructed when it is passed on here.
Core::Core(Engine& engine) : engine_(engine), scenes_(*this), sequences_(clock_) {}

Core::~Core() { destroy_scene(); }

void Core::destroy_scene() {
    // Goes by index and reads the size afresh each round, because a hook run by the teardown may
    // add roots; those are destroyed too.
    for (std::size_t i = 0; i < roots_.size(); ++i) roots_[i]->destroy_tree();
    roots_.clear();
}

void Core::fail_missing_service(const char* type) {
    std::fprintf(stderr, "busline: no %s offered to the scene's components\n", type);
    // service() returns a reference and has no empty value to give, so a missing service ends the
    // program.
    std::abort();
}

GameObject& Core::create_object(std::string name) {
    roots_.push_back(std::make_unique<GameObject>(*this, std::move(name), nullptr));
    roots_.back()->index_ = roots_.size() - 1;
    return *roots_.back();
}

void Core::number_roots() {
    for (std::size_t i = 0; i < roots_.size(); ++i) roots_[i]->index_ = i;
}

bool Core::in_scene(const GameObject& object) const {
    const GameObject* root = &object;
    while (root->parent()) root = root->parent();
    // index_ leads straight to the slot, and the pointer comparison decides. With two kept roots
    // the first outgoing one has index 2; if a teardown hook creates a root, that one takes slot
    // 2, and the outgoing root is still told apart.
    return root->index_ < roots_.size() && roots_[root->index_].get() == root;
}

void Core::destroy(GameObject& object) {
    if (object.destroy_marked_) return;
    object.destroy_marked_ = true;
    // Queued as a Ref because the object may go earlier with a parent that is also marked; the
    // flush then finds it empty and skips it.
    destroy_queue_.push_back(Ref<GameObject>(object));
    // From now on no walk reaches it.
    unlist_tree(object);
}

void Core::keep_across_loads(GameObject& object) {
    GameObject* root = &object;
    while (root->parent()) root = root->parent();
    // The flag goes on the root because replace_scene sorts whole roots into kept and old and
    // looks at nothing below them.
    root->survives_loads_ = true;
}

// Brings the lists in line with the component's state and may be called at any time, since it
// changes only what differs. The hook lists also ask for started_, the enabled list does not: a
// component that is enabled but not yet started can be found by class but gets no updates.
void Core::relist(Component& c) {
    const bool running = c.enable_called_ && c.alive() && c.object_ && !c.object_->being_destroyed();
    for (std::size_t h = 0; h < hook_count; ++h) {
        const std::uint8_t bit = Component::bit(static_cast<Hook>(h));
        if (!(c.hooks_ & bit)) continue;
        const bool want = running && c.started_;
        if (want == bool(c.listed_in_ & bit)) continue;
        if (want)
            hooks_[h].add(c);
        else
            hooks_[h].remove(c);
        // Flipping the bit is right only because the check above has let through just the hooks
        // whose listing differs from what is wanted.
        c.listed_in_ ^= bit;
    }
    if (c.listed_as_ && running != c.in_enabled_list_) {
        ComponentList& list = listed_[std::type_index(*c.listed_as_)];
        if (running)
            list.add(c);
        else
            list.remove(c);
        c.in_enabled_list_ = running;
    }
}

// Takes the component out whatever its state, where relist would keep one that still counts as
// running. destroy needs this, as marking an object does not disable its components.
void Core::unlist(Component& c) {
    for (std::size_t h = 0; h < hook_count; ++h)
        if (c.listed_in_ & Component::bit(static_cast<Hook>(h))) hooks_[h].remove(c);
    c.listed_in_ = 0;
    if (c.in_enabled_list_) listed_[std::type_index(*c.listed_as_)].remove(c);
    c.in_enabled_list_ = false;
}

void Core::unlist_tree(GameObject& object) {
    for (auto& c : object.components_) unlist(*c);
    for (auto& child : object.children_) unlist_tree(*child);
}

void Core::retag(GameObject& object, const std::string& from, const std::string& to) {
    // The default tag has no list, so changing from "Untagged" to another tag only inserts, and
    // changing back only erases.
    if (from != default_tag) {
        auto& list = tagged_[from];
        list.erase(std::remove(list.begin(), list.end(), &object), list.end());
    }
    if (to != default_tag) insert_ordered(tagged_[to], object);
}

void Core::untag(GameObject& object) {
    if (object.tag_ == default_tag) return;
    auto it = tagged_.find(object.tag_);
    if (it == tagged_.end()) return;
    auto& list = it->second;
    list.erase(std::remove(list.begin(), list.end(), &object), list.end());
}

namespace {

// Tests an object before its children, and the children in order, so the first match is also the
// first in hierarchy order.
template <class Visit>
GameObject* first_in_tree(GameObject& object, bool active_only, const Visit& matches) {
    // A hidden object ends the search of its whole branch, so checking each object's own flag on
    // the way down is enough to know that it is active in the scene.
    if (active_only && !object.active_self()) return nullptr;
    if (matches(object)) return &object;
    for (std::size_t i = 0; i < object.child_count(); ++i)
        if (GameObject* found = first_in_tree(object.child(i), active_only, matches)) return found;
    return nullptr;
}

void collect_tagged(GameObject& object, std::string_view tag, std::vector<GameObject*>& out) {
    if (!object.active_self()) return;
    if (object.compare_tag(tag)) out.push_back(&object);
    for (std::size_t i = 0; i < object.child_count(); ++i) collect_tagged(object.child(i), tag, out);
}

}  // namespace

GameObject* Core::find_with_tag(std::string_view tag) const {
    if (tag == default_tag) {
        // Nearly every object carries the default tag: it is not worth an index.
        for (auto& root : roots_)
            if (GameObject* found =
                    first_in_tree(*root, true, [&](const GameObject& o) { return o.compare_tag(tag); }))
                return found;
        return nullptr;
    }
    auto it = tagged_.find(std::string(tag));
    if (it == tagged_.end()) return nullptr;
    // The list also holds hidden objects and, during a teardown, those of the outgoing scene; both
    // are filtered out here, not when they are listed.
    for (GameObject* object : it->second)
        if (object->active_in_scene() && in_scene(*object)) return object;
    return nullptr;
}

std::vector<GameObject*> Core::find_all_with_tag(std::string_view tag) const {
    std::vector<GameObject*> found;
    if (tag == default_tag) {
        for (auto& root : roots_) collect_tagged(*root, tag, found);
        return found;
    }
    auto it = tagged_.find(std::string(tag));
    if (it == tagged_.end()) return found;
    for (GameObject* object : it->second)
        if (object->active_in_scene() && in_scene(*object)) found.push_back(object);
    return found;
}

GameObject* Core::find(std::string_view name) const {
    const auto slash = name.find('/');
    const std::string_view first = name.substr(0, slash);
    GameObject* found = nullptr;
    for (auto& root : roots_) {
        found = first_in_tree(*root, false, [&](const GameObject& o) { return o.name() == first; });
        if (found) break;
    }
    // Only the first object named by the first part is tried; if the path breaks off below it, the
    // result is null even if a later object of that name would fit.
    if (!found || slash == std::string_view::npos) return found;
    // The rest of the path goes down one child name at a time.
    std::string_view rest = name.substr(slash + 1);
    // For "A/B/C" rest starts as "B/C": the first round finds B and leaves "C", the second finds C
    // and leaves nothing. A trailing slash, as in "A/", gives A itself.
    while (found && !rest.empty()) {
        const auto next = rest.find('/');
        found = found->find_child(rest.substr(0, next));
        rest = next == std::string_view::npos ? std::string_view{} : rest.substr(next + 1);
    }
    return found;
}

void Core::replace_scene(const std::function<void(Engine&)>& build) {
    ScopedFlag loading(loading_);
    // Take the old scene out first, so hooks that run while it is torn down see a whole list.
    std::vector<std::unique_ptr<GameObject>> kept, old;
    // Both lists keep the order the roots had, and ownership moves with the pointers, so the old
    // roots live until old is cleared.
    for (auto& root : roots_) (root->survives_loads_ ? kept : old).push_back(std::move(root));
    roots_ = std::move(kept);
    number_roots();
    // The outgoing roots keep their order behind the kept ones while their hooks run.
    for (std::size_t i = 0; i < old.size(); ++i) old[i]->index_ = roots_.size() + i;
    {
        ScopedFlag tearing_down(tearing_down_);
        for (auto& root : old) root->destroy_tree();
        old.clear();
    }
    on_scene_replaced();
    // Counted after the teardown, so kept roots and roots added by teardown hooks are not walked
    // again as new ones.
    const std::size_t first_new = roots_.size();

    // A builder that throws (a scene-data fault) leaves its half-built objects uncreated, and the
    // engine able to load the next scene.
    {
        // Creation hooks wait while this flag is set. The inner scope ends it before the load
        // walk, which creates the objects.
        ScopedFlag building(building_);
        if (build) build(engine_);
    }
    // Roots that creation hooks add are walked too, at the end of the list.
    for (std::size_t i = first_new; i < roots_.size(); ++i) roots_[i]->load_walk();
}

void Core::run_starts() {
    while (!starts_.empty()) {
        // The queue is moved out because a start may queue more; those land in starts_ and the
        // outer loop takes them in its next round.
        auto pending = std::move(starts_);
        starts_.clear();
        for (auto& ref : pending) {
            Component* c = ref.get();
            // Things may have changed since queueing: the component may be gone, disabled, started
            // through an earlier entry, or on an object being destroyed. One that was disabled is
            // dropped here and needs queueing again to start.
            if (!c || c->started_ || !c->enable_called_ || c->game_object().being_destroyed()) continue;
            // Set before relist, which reads it, and before start(), so that a second entry for
            // the same component is skipped.
            c->started_ = true;
            relist(*c);
            c->start();
        }
    }
}

void Core::walk(Hook hook) {
    ComponentList& list = hooks_[static_cast<std::size_t>(hook)];
    list.walk([hook](Component& c) {
        if (!runs_here(c)) return;
        switch (hook) {
            case Hook::fixed_update: c.fixed_update(); break;
            case Hook::update: c.update(); break;
            case Hook::late_update: c.late_update(); break;
            case Hook::on_gui: c.on_gui(); break;
        }
    });
}

void Core::flush_destroyed() {
    // What an on_destroy marks goes in the same flush: a marked object never lives into a frame.
    while (!destroy_queue_.empty()) flush_destroy_queue();
}

void Core::flush_destroy_queue() {
    // Moved out first, since hooks run by the teardown may call destroy() and add to
    // destroy_queue_ while this loop runs.
    auto queue = std::move(destroy_queue_);
    destroy_queue_.clear();
    for (auto& ref : queue) {
        GameObject* object = ref.get();
        if (!object) continue;
        // The hooks run while the object still hangs in its tree; only afterwards is it taken from
        // its parent or from the roots.
        object->destroy_tree();
        if (GameObject* parent = object->parent()) {
            parent->detach_child(*object);
            continue;
        }
        auto it = std::find_if(roots_.begin(), roots_.end(),
                               [&](const std::unique_ptr<GameObject>& r) { return r.get() == object; });
        if (it != roots_.end()) {
            it = roots_.erase(it);
            // The roots behind the gap move up by one: after erasing index 1 of four, the former 2
            // and 3 become 1 and 2.
            for (; it != roots_.end(); ++it) --(*it)->index_;
        }
    }
}

}  // namespace engine
