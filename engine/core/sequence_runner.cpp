/*
 * Runs coroutines from wait to wait and owns their frames until they end. start() takes one over
 * and passes it to resume(), which runs it to its next suspension and then either ends it through
 * finish() or queues it through park(). resume_due() collects the queued waits that are over and
 * sends them back to resume(). A sequence stopped while waiting leaves its queue item behind,
 * which is dropped when it falls due and its id is no longer found.
 */
#include "engine/core/sequence_runner.hpp"

#include <algorithm>

#include "engine/core/clock.hpp"
#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"

#include <exception>

namespace engine {

SequenceRunner::~SequenceRunner() {
    for (auto& [id, entry] : entries_) entry->handle.destroy();
}

SequenceId SequenceRunner::start(Component& owner, Sequence sequence, std::string name) {
    auto handle = sequence.release();
    if (!handle) return 0;
    SequenceId id = next_id_++;
    entries_.emplace(id, std::make_unique<Entry>(Entry{handle, &owner, std::move(name)}));
    by_owner_[&owner].insert(id);
    resume(id);
    // Also 0 when the sequence threw or was stopped before its first wait: resume() has then
    // already erased the entry.
    return running(id) ? id : 0;
}

void SequenceRunner::resume(SequenceId id) {
    // The reference outlasts the coroutine's run: starting other sequences does not move an entry,
    // and stopping this one only flags it.
    Entry& entry = *entries_.at(id);
    entry.resuming = true;
    try {
        entry.handle.resume();
    } catch (const std::exception& error) {
        report_throw(entry, error.what());
    } catch (...) {
        report_throw(entry, "an exception of unknown type");
    }
    // Lowered before finish(), which would otherwise just set stop_requested again and leave the
    // entry in place.
    entry.resuming = false;
    // A sequence that threw stands at its end: it ends like one that returned.
    if (entry.stop_requested || entry.handle.done()) {
        finish(id);
        return;
    }
    park(id, entry);
}

void SequenceRunner::report_throw(const Entry& entry, const std::string& what) {
    const std::string name = entry.name.empty() ? std::string("(unnamed)") : entry.name;
    const std::string owner = entry.owner->alive() ? entry.owner->game_object().name() : std::string("(destroyed)");
    log_line("Sequence " + name + " of " + owner + " ended by a throw: " + what);
}

void SequenceRunner::park(SequenceId id, Entry& entry) {
    const Wait& wait = entry.handle.promise().wait;
    Due due{0.0, id, ++next_serial_};
    entry.wait_serial = due.serial;
    switch (wait.clock) {
        case Wait::Clock::next_frame:
            // The frame of parking, not of waking: parked in frame 7, it stays queued while the
            // count is 7 and is due at 8.
            due.at = static_cast<double>(clock_.frame_count());
            next_frame_.push_back(due);
            break;
        case Wait::Clock::game:
            due.at = clock_.time() + wait.seconds;
            game_.push(due);
            break;
        case Wait::Clock::real:
            due.at = clock_.unscaled_time() + wait.seconds;
            real_.push(due);
            break;
    }
}

void SequenceRunner::finish(SequenceId id) {
    auto it = entries_.find(id);
    if (it == entries_.end()) return;
    Entry& entry = *it->second;
    // A running coroutine must not be destroyed, so one that stops itself is only flagged;
    // resume() calls finish() again once it has suspended or ended.
    if (entry.resuming) {
        entry.stop_requested = true;
        return;
    }
    auto owned = by_owner_.find(entry.owner);
    owned->second.erase(id);
    if (owned->second.empty()) by_owner_.erase(owned);
    entry.handle.destroy();
    entries_.erase(it);
}

void SequenceRunner::stop(SequenceId id) { finish(id); }

void SequenceRunner::stop_named(const Component& owner, const std::string& name) {
    auto owned = by_owner_.find(&owner);
    if (owned == by_owner_.end()) return;
    // Ids are collected first because finish() erases from the owner's set, and drops the set with
    // its last id, while this loop would still walk it.
    std::vector<SequenceId> ids;
    for (SequenceId id : owned->second)
        if (entries_.at(id)->name == name) ids.push_back(id);
    for (SequenceId id : ids) finish(id);
}

void SequenceRunner::stop_all(const Component& owner) {
    auto owned = by_owner_.find(&owner);
    if (owned == by_owner_.end()) return;
    const std::vector<SequenceId> ids(owned->second.begin(), owned->second.end());
    for (SequenceId id : ids) finish(id);
}

void SequenceRunner::take_due(Heap& heap, double now, std::vector<Due>& out) {
    while (!heap.empty() && heap.top().at <= now + Clock::tolerance) {
        out.push_back(heap.top());
        heap.pop();
    }
}

void SequenceRunner::resume_due() {
    std::vector<Due> due;
    const auto frame = static_cast<double>(clock_.frame_count());
    auto split = std::partition(next_frame_.begin(), next_frame_.end(),
                                [frame](const Due& d) { return d.at >= frame; });
    due.assign(split, next_frame_.end());
    next_frame_.erase(split, next_frame_.end());
    // Due items move to a local list before the first resume, so a sequence that waits again, even
    // for 0 real seconds, does not run twice in this pass.
    take_due(game_, clock_.time(), due);
    take_due(real_, clock_.unscaled_time(), due);
    // Resume in the order the sequences were started, whatever clock they waited on.
    std::sort(due.begin(), due.end(), [](const Due& a, const Due& b) { return a.id < b.id; });
    for (const Due& d : due) {
        // A sequence resumed earlier in this loop may have stopped this one.
        auto it = entries_.find(d.id);
        if (it == entries_.end() || it->second->wait_serial != d.serial) continue;
        // A sequence of an object marked for destruction ends here instead of running on.
        if (it->second->owner->game_object().being_destroyed()) {
            finish(d.id);
            continue;
        }
        resume(d.id);
    }
}

}  // namespace engine
