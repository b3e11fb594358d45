#include "engine/core/component_list.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"

namespace engine {

bool hierarchy_before(const Component& a, const Component& b) {
    const GameObject& oa = a.game_object();
    const GameObject& ob = b.game_object();
    if (&oa == &ob) return a.index_in_object() < b.index_in_object();
    return hierarchy_before(oa, ob);
}

std::size_t ComponentList::find(const Component& c) const {
    // Binary search first; a scene being torn down no longer keeps its order, so look at all then.
    auto it = std::lower_bound(items_.begin(), items_.end(), &c,
                               [](const Component* x, const Component* y) { return hierarchy_before(*x, *y); });
    if (it != items_.end() && *it == &c) return static_cast<std::size_t>(it - items_.begin());
    auto any = std::find(items_.begin(), items_.end(), &c);
    return static_cast<std::size_t>(any - items_.begin());
}

bool ComponentList::contains(const Component& c) const { return find(c) < items_.size(); }

void ComponentList::add(Component& c) {
    // Scenes are built and enabled in hierarchy order: most additions go at the end.
    std::size_t at = items_.size();
    if (!items_.empty() && !hierarchy_before(*items_.back(), c)) {
        if (contains(c)) return;
        auto it = std::lower_bound(items_.begin(), items_.end(), &c,
                                   [](const Component* x, const Component* y) { return hierarchy_before(*x, *y); });
        at = static_cast<std::size_t>(it - items_.begin());
    }
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), &c);
    if (at < next_) ++next_;
}

void ComponentList::remove(Component& c) {
    const std::size_t at = find(c);
    if (at >= items_.size()) return;
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(at));
    if (at < next_) --next_;
}

}  // namespace engine
