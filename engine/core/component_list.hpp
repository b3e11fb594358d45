#pragma once
/// Components kept in hierarchy order (an object's components in the order they were added, then
/// its children's, depth first), so that a walk over the list meets them exactly as a walk over
/// the tree would. The list may change while it is walked: what joins after the walk's place is
/// met in the same walk, what leaves is not met any more.

#include <cstddef>
#include <vector>

namespace engine {

class Component;

class ComponentList {
public:
    /// Adds `c` at its place in hierarchy order; nothing if it is there already.
    void add(Component& c);
    /// Takes `c` out; nothing if it is not there.
    void remove(Component& c);
    bool empty() const { return items_.empty(); }
    std::size_t size() const { return items_.size(); }
    Component& operator[](std::size_t index) const { return *items_[index]; }

    /// Calls `visit` on each component in order, including those that join ahead of it meanwhile.
    /// One walk at a time per list.
    template <class Visit>
    void walk(Visit&& visit) {
        for (next_ = 0; next_ < items_.size();) visit(*items_[next_++]);
    }

private:
    /// The place of `c`, or size() when it is not there.
    std::size_t find(const Component& c) const;

    std::vector<Component*> items_;
    /// The place of the walk under way: changes before it move it along.
    std::size_t next_ = 0;
};

/// Whether `a` comes before `b` in hierarchy order.
bool hierarchy_before(const Component& a, const Component& b);

}  // namespace engine
