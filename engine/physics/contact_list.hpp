#pragma once
/// The trigger contacts of the physics world: the pairs one step found touching, set against the
/// pairs of the step before and handed out once per pair.
///
/// A pair is named by its two colliders' registration numbers (the order in which they joined
/// the physics, which is the scene's hierarchy order when a scene is built), never by where they
/// sit in memory, so that the same run hands out the same contacts in the same order every time.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/object.hpp"

namespace engine {

class Collider;

class ContactList {
public:
    /// This step found `a` and `b` touching; `a_number` and `b_number` are their registration
    /// numbers. A pair is noted once per step.
    void touching(std::uint64_t a_number, Collider& a, std::uint64_t b_number, Collider& b);

    /// Sets this step's pairs against the last step's and hands them out: first exit for each pair
    /// that ended while both colliders still run, then enter for each new pair, then stay for every
    /// pair found in this step, new ones included. Each phase goes in pair order. A collider that
    /// stops running or is destroyed meanwhile receives nothing more, nor does its partner about it.
    void hand_out();

    /// Pairs in contact after the last hand-out.
    std::size_t size() const { return contacts_.size(); }

private:
    using Key = std::pair<std::uint64_t, std::uint64_t>;
    struct Found {
        Key key;
        Collider* a;
        Collider* b;
    };
    struct Contact {
        Key key;
        Ref<Collider> a, b;
    };

    std::vector<Found> found_;
    /// Sorted by key.
    std::vector<Contact> contacts_;
    std::vector<Contact> next_, ended_;
    std::vector<std::size_t> entered_;
};

}  // namespace engine
