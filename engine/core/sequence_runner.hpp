#pragma once
/// Owns the running sequences and resumes each when its wait is over. A waiting sequence sits in
/// one heap per clock (O(log n) to schedule, nothing per frame while it waits).

#include <memory>
#include <queue>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/sequence.hpp"

namespace engine {

class Clock;
class Component;

class SequenceRunner {
public:
    explicit SequenceRunner(const Clock& clock) : clock_(clock) {}
    ~SequenceRunner();
    SequenceRunner(const SequenceRunner&) = delete;
    SequenceRunner& operator=(const SequenceRunner&) = delete;

    /// Takes `sequence` over for `owner` and runs it at once up to its first wait.
    /// Returns 0 when it finished without waiting.
    SequenceId start(Component& owner, Sequence sequence, std::string name);
    /// Stops one sequence; a sequence may stop itself (it ends at its next wait).
    void stop(SequenceId id);
    /// Stops every sequence of `owner` started under `name`.
    void stop_named(const Component& owner, const std::string& name);
    /// Stops every sequence of `owner`.
    void stop_all(const Component& owner);
    /// Resumes the sequences whose waits are over; those that start waiting now wait a frame.
    /// A due sequence of an object marked for destruction ends instead.
    void resume_due();

    bool running(SequenceId id) const { return entries_.count(id) != 0; }
    std::size_t count() const { return entries_.size(); }

private:
    struct Entry {
        Sequence::Handle handle;
        const Component* owner;
        std::string name;
        std::uint64_t wait_serial = 0;
        bool resuming = false;
        bool stop_requested = false;
    };
    struct Due {
        double at;
        SequenceId id;
        std::uint64_t serial;
        bool operator>(const Due& o) const { return at != o.at ? at > o.at : id > o.id; }
    };
    using Heap = std::priority_queue<Due, std::vector<Due>, std::greater<>>;

    /// Runs the sequence to its next wait; one that throws ends there, with a line in the log.
    void resume(SequenceId id);
    void report_throw(const Entry& entry, const std::string& what);
    void park(SequenceId id, Entry& entry);
    void finish(SequenceId id);
    void take_due(Heap& heap, double now, std::vector<Due>& out);

    const Clock& clock_;
    std::unordered_map<SequenceId, std::unique_ptr<Entry>> entries_;
    std::unordered_map<const Component*, std::unordered_set<SequenceId>> by_owner_;
    Heap game_;
    Heap real_;
    std::vector<Due> next_frame_;
    SequenceId next_id_ = 1;
    std::uint64_t next_serial_ = 1;
};

}  // namespace engine
