#pragma once
/// Keeps a component's delayed call to its latest enable. Hiding an object does not cancel its
/// delayed calls, so a call scheduled at an earlier showing can still be pending when the object
/// is shown again; only the newest may act, or an overlay shown twice would clear itself early.

namespace busline {

class LatestCall {
public:
    /// Just before scheduling: every call still pending belongs to an earlier enable.
    void scheduled() { stale_ = pending_++; }
    /// First thing when a scheduled call runs: false for a call of an earlier enable. The calls
    /// share one delay on one clock, so they fall due in the order they were scheduled.
    bool current() {
        if (pending_ > 0) --pending_;
        if (stale_ == 0) return true;
        --stale_;
        return false;
    }

private:
    int pending_ = 0;
    int stale_ = 0;
};

}  // namespace busline
