/*
 * Owns the root objects and drives their components through frames and scene loads. Lookups, frame
 * hooks and the listener search all walk the root list depth first, a parent before its children.
 * Starting and destroying are deferred: enabled components and marked objects wait in two queues
 * of references, which the frame drains at fixed points. Replacing a scene tears the old roots
 * down, builds the new ones with their creation hooks held back, then creates them in list order;
 * their starts wait for the next drain.
 */
#include "engine/core/engine.hpp"

#include <algorithm>

#include "engine/core/scoped_flag.hpp"

namespace engine {

Engine::Engine() : scenes_(*this), sequences_(clock_), store_(std::make_unique<MemoryStore>()) {}

Engine::~Engine() {
    // Walks by index because a hook run by the teardown may create a root, which can reallocate
    // the list; that root is then torn down too.
    for (std::size_t i = 0; i < roots_.size(); ++i) roots_[i]->destroy_tree();
    roots_.clear();
}

GameObject& Engine::create_object(std::string name) {
    roots_.push_back(std::make_unique<GameObject>(*this, std::move(name), nullptr));
    return *roots_.back();
}

void Engine::destroy(GameObject& object) {
    // Only this object is flagged; its children count as marked because being_destroyed climbs the
    // parents. A repeated call queues nothing.
    if (object.destroy_marked_) return;
    object.destroy_marked_ = true;
    destroy_queue_.push_back(Ref<GameObject>(object));
}

void Engine::keep_across_loads(GameObject& object) {
    // Scene replacement reads the flag on roots alone, so marking a child would not keep it.
    GameObject* root = &object;
    while (root->parent()) root = root->parent();
    root->survives_loads_ = true;
}

namespace {

template <class Visit>
GameObject* first_in_tree(GameObject& object, bool active_only, const Visit& matches) {
    // Testing the object's own flag is enough: the walk starts at a root, so every ancestor has
    // already passed.
    if (active_only && !object.active_self()) return nullptr;
    if (matches(object)) return &object;
    for (std::size_t i = 0; i < object.child_count(); ++i)
        if (GameObject* found = first_in_tree(object.child(i), active_only, matches)) return found;
    return nullptr;
}

}  // namespace

GameObject* Engine::find_with_tag(std::string_view tag) const {
    for (auto& root : roots_)
        if (GameObject* found =
                first_in_tree(*root, true, [&](const GameObject& o) { return o.compare_tag(tag); }))
            return found;
    return nullptr;
}

namespace {

void collect_tagged(GameObject& object, std::string_view tag, std::vector<GameObject*>& out) {
    if (!object.active_self()) return;
    if (object.compare_tag(tag)) out.push_back(&object);
    for (std::size_t i = 0; i < object.child_count(); ++i) collect_tagged(object.child(i), tag, out);
}

}  // namespace

std::vector<GameObject*> Engine::find_all_with_tag(std::string_view tag) const {
    std::vector<GameObject*> found;
    for (auto& root : roots_) collect_tagged(*root, tag, found);
    return found;
}

GameObject* Engine::find(std::string_view name) const {
    const auto slash = name.find('/');
    const std::string_view first = name.substr(0, slash);
    GameObject* found = nullptr;
    for (auto& root : roots_) {
        found = first_in_tree(*root, false, [&](const GameObject& o) { return o.name() == first; });
        if (found) break;
    }
    // Only the first object with the leading name is tried. For "A/B/C" the loop below looks for B
    // under A, then C under B; a missing step ends it with null, even if another A has that path.
    if (!found || slash == std::string_view::npos) return found;
    // The rest of the path goes down one child name at a time.
    std::string_view rest = name.substr(slash + 1);
    while (found && !rest.empty()) {
        const auto next = rest.find('/');
        found = found->find_child(rest.substr(0, next));
        rest = next == std::string_view::npos ? std::string_view{} : rest.substr(next + 1);
    }
    return found;
}

void Engine::replace_scene(const std::function<void(Engine&)>& build) {
    ScopedFlag loading(loading_);
    // Take the old scene out first, so hooks that run while it is torn down see a whole list.
    std::vector<std::unique_ptr<GameObject>> kept, old;
    // Moving leaves null entries in the list, so no hook may run until the next line replaces it.
    for (auto& root : roots_) (root->survives_loads_ ? kept : old).push_back(std::move(root));
    roots_ = std::move(kept);
    {
        ScopedFlag tearing_down(tearing_down_);
        for (auto& root : old) root->destroy_tree();
        old.clear();
    }
    // Each scene brings its own sky and light: a night left by the last one does not linger.
    render_settings_ = {};
    // Roots before this index are survivors or were made by teardown hooks; they were not made by
    // this builder and need no creation walk.
    const std::size_t first_new = roots_.size();

    // A builder that throws (a scene-data fault) leaves its half-built objects uncreated, and the
    // engine able to load the next scene.
    {
        // Objects constructed under this flag wait for their load walk. It must drop before that
        // walk, so that objects made by creation hooks come alive at once.
        ScopedFlag building(building_);
        if (build) build(*this);
    }
    // Roots that creation hooks add are walked too, at the end of the list.
    for (std::size_t i = first_new; i < roots_.size(); ++i) roots_[i]->load_walk();
}

void Engine::run_starts() {
    // Starts queued by a start hook run in this same call, in another round.
    while (!starts_.empty()) {
        auto pending = std::move(starts_);
        starts_.clear();
        for (auto& ref : pending) {
            Component* c = ref.get();
            // A component disabled before its turn is dropped here and queued again when next
            // enabled. Enabling it twice may queue it twice; the started flag, set before the
            // hook, keeps the start single.
            if (!c || c->started_ || !c->enable_called_ || c->game_object().being_destroyed()) continue;
            c->started_ = true;
            c->start();
        }
    }
}

namespace {

template <class Hook>
void each_running_in(GameObject& object, Hook& hook) {
    if (!object.active_self() || object.marked_for_destruction()) return;
    for (std::size_t i = 0; i < object.component_count(); ++i) hook(object.component(i));
    for (std::size_t i = 0; i < object.child_count(); ++i) each_running_in(object.child(i), hook);
}

}  // namespace

template <class Hook>
void Engine::each_running(Hook hook) {
    auto run = [&hook](Component& c) {
        // Tested just before each hook, so a component that an earlier hook switched off is
        // skipped in the same pass, and one not yet started gets no frame hooks.
        if (c.enable_called_ && c.started_) hook(c);
    };
    for (std::size_t i = 0; i < roots_.size(); ++i) each_running_in(*roots_[i], run);
}

void Engine::flush_destroyed() {
    // What an on_destroy marks goes in the same flush: a marked object never lives into a frame.
    while (!destroy_queue_.empty()) flush_destroy_queue();
}

void Engine::flush_destroy_queue() {
    // Emptied first, so that marks made by on_destroy go into a fresh queue instead of growing the
    // one being walked.
    auto queue = std::move(destroy_queue_);
    destroy_queue_.clear();
    for (auto& ref : queue) {
        GameObject* object = ref.get();
        // An object queued after its parent may already be gone with it.
        if (!object) continue;
        object->destroy_tree();
        if (GameObject* parent = object->parent()) {
            // The returned owner is discarded, which frees the child here, after its hooks ran
            // with the parent still reachable.
            parent->detach_child(*object);
            continue;
        }
        auto it = std::find_if(roots_.begin(), roots_.end(),
                               [&](const std::unique_ptr<GameObject>& r) { return r.get() == object; });
        if (it != roots_.end()) roots_.erase(it);
    }
}

namespace {

void find_listener(GameObject& object, const Camera*& best) {
    if (!object.active_self() || object.marked_for_destruction()) return;
    if (const Camera* camera = object.get_component<Camera>(); camera && camera->enabled()) {
        const bool whole_screen = camera->rect.width >= 1.0f && camera->rect.height >= 1.0f;
        // On equal depth the later camera in the walk wins: with depths 0, 1 and 1 the third is
        // chosen.
        if (whole_screen && (!best || camera->depth >= best->depth)) best = camera;
    }
    for (std::size_t i = 0; i < object.child_count(); ++i) find_listener(object.child(i), best);
}

}  // namespace

const Transform* Engine::listener() const {
    const Camera* best = nullptr;
    for (auto& root : roots_) find_listener(*root, best);
    return best ? &best->transform() : nullptr;
}

void Engine::frame(double real_seconds) {
    ScopedFlag in_frame(in_frame_);
    scenes_.apply_finished_async();
    input_.begin_frame();
    clock_.begin_frame(real_seconds);
    run_starts();
    while (clock_.begin_fixed_step()) {
        each_running([](Component& c) { c.fixed_update(); });
        physics_.step(static_cast<float>(Clock::fixed_step));
    }
    clock_.end_fixed_steps();
    // Components enabled during the fixed steps get their start here, ahead of their first update.
    run_starts();
    each_running([](Component& c) { c.update(); });
    delayed_.run_due(clock_.time());
    sequences_.resume_due();
    each_running([](Component& c) { c.late_update(); });
    // Comes after late_update so that the listener's final position for the frame is used; it
    // advances by real time, not game time.
    audio_.update(real_seconds, listener());
    overlay_.begin_pass();
    each_running([](Component& c) { c.on_gui(); });
    flush_destroyed();
    // Loading last means the frame's hook passes never straddle two scenes; the new components
    // start in the next frame.
    scenes_.apply_pending();
}

void Engine::run_frames(int count, double real_seconds) {
    for (int i = 0; i < count; ++i) frame(real_seconds);
}

}  // namespace engine
