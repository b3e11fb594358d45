/*
 * Keeps component pointers sorted by hierarchy order, so finding one is a binary search. That
 * search is right only while the order of the listed components holds. Adding and removing also
 * shift next_, the place of a walk under way, so that the walk neither repeats nor skips a
 * component.
 */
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

namespace {

bool before(const Component* x, const Component* y) { return hierarchy_before(*x, *y); }

}  // namespace

std::size_t ComponentList::find(const Component& c) const {
    auto it = std::lower_bound(items_.begin(), items_.end(), &c, before);
    return it != items_.end() && *it == &c ? static_cast<std::size_t>(it - items_.begin()) : items_.size();
}

void ComponentList::add(Component& c) {
    // Scenes are built and enabled in hierarchy order: most additions go at the end.
    auto it = items_.empty() || before(items_.back(), &c) ? items_.end()
                                                           : std::lower_bound(items_.begin(), items_.end(), &c, before);
    if (it != items_.end() && *it == &c) return;
    const auto at = static_cast<std::size_t>(it - items_.begin());
    items_.insert(it, &c);
    // With next_ at 3, an insert at 1 moves it to 4; an insert at 3 leaves it, and the newcomer is
    // visited next.
    if (at < next_) ++next_;
}

void ComponentList::remove(Component& c) {
    const std::size_t at = find(c);
    if (at >= items_.size()) return;
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(at));
    // The component being visited sits at next_ - 1, so one that removes itself moves the walk
    // back and its successor is still met.
    if (at < next_) --next_;
}

}  // namespace engine
