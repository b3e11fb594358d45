#pragma once
/// Trigger contacts from real overlaps. At every fixed step the boxes of all running colliders
/// are compared: a sort and sweep of their world bounds along X, then the oriented boxes
/// themselves (separating axes); a pair counts when at least one is a trigger. This
/// step's pairs are compared with the last step's and handed out afterwards: enter for a new
/// pair, stay for a lasting one, exit for one that ended while both colliders still run. A
/// collider that is hidden or destroyed simply drops out of its pairs.

#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/physics/collider.hpp"

namespace engine {

class Engine;

class TriggerContacts {
public:
    /// Compares the overlaps of this step with the last and delivers the contacts.
    void step(Engine& engine);
    /// Pairs in contact after the last step.
    std::size_t contact_count() const { return contacts_.size(); }
    /// Colliders take part while they run: added when enabled, removed when disabled.
    void add(Collider& collider);
    void remove(Collider& collider);

private:
    using Key = std::pair<const Collider*, const Collider*>;
    struct Pair {
        Ref<Collider> a, b;
    };
    std::map<Key, Pair> contacts_;
    std::vector<Collider*> running_;
    std::unordered_map<const Collider*, std::size_t> slot_;
};

}  // namespace engine
