#pragma once
/// Operations called by name after a delay on the game clock. A pending call costs a heap slot
/// and nothing per frame; it runs after `update`, in due order, if its component is still alive
/// and its object not marked for destruction.

#include <cstdint>
#include <queue>
#include <string>
#include <vector>

#include "engine/core/object.hpp"

namespace engine {

class Component;

class DelayedCalls {
public:
    /// Schedules `owner`'s operation `name` at game time `due`; `epoch` is the owner's cancel
    /// count for that name, so a later cancel drops it. O(log n).
    void schedule(Component& owner, std::string name, double due, std::uint32_t epoch);
    /// Runs every call due by `now` that was pending when this began; later ones wait a frame.
    void run_due(double now);
    /// Calls waiting, including those whose owner has died since (they are dropped when due).
    std::size_t pending() const { return queue_.size(); }

private:
    struct Call {
        double due;
        std::uint64_t order;
        Ref<Component> owner;
        std::string name;
        std::uint32_t epoch;
    };
    struct Later {
        bool operator()(const Call& a, const Call& b) const {
            return a.due != b.due ? a.due > b.due : a.order > b.order;
        }
    };
    std::priority_queue<Call, std::vector<Call>, Later> queue_;
    std::uint64_t next_order_ = 0;
};

}  // namespace engine
