#pragma once
/// Holds a frame loop to the pace the game asks of the clock: with vertical sync on, one frame
/// every `vsync_count` display refreshes; with it off, at most `target_frame_rate` frames a
/// second (as fast as frames come without a target).
///
/// A loop either is offered frames (a browser's animation frame comes at the display's refresh,
/// 60, 90, 120 Hz...) and asks `take` for each, or sleeps `until_due` and then takes one. Frames
/// are taken when due; the schedule advances by one frame time per frame taken, so the average
/// rate is the target's even where the refresh is not a multiple of it, and a stall does not
/// bring a burst of catching-up frames afterwards. A frame offered a little early (a quarter
/// frame at most: the display's own jitter) is taken, so a display at the target's rate loses
/// none.

#include <algorithm>

#include "engine/core/clock.hpp"

namespace engine {

/// The pace the clock's settings ask for.
struct FramePace {
    /// Display refreshes per frame; 0 when vertical sync is off.
    int vsync_count = 0;
    /// Seconds a frame lasts at least; 0 without a cap (and whenever vertical sync paces).
    double frame_time = 0.0;

    static FramePace of(const Clock& clock) {
        FramePace pace;
        // Above four refreshes a frame the setting means nothing any display does.
        pace.vsync_count = std::clamp(clock.vsync_count(), 0, 4);
        if (pace.vsync_count == 0 && clock.target_frame_rate() > 0) pace.frame_time = 1.0 / clock.target_frame_rate();
        return pace;
    }
};

class FramePacer {
public:
    FramePacer() = default;
    /// A pacer holding `frame_time`, whatever any clock says.
    explicit FramePacer(double frame_time) : frame_time_(frame_time) {}

    /// Takes the pace the clock asks for from now on. `offered_each_refresh`: the loop is offered
    /// a frame at every display refresh, so vertical sync is kept by taking every
    /// `vsync_count`-th of them; where the buffer swap itself waits for the display, every frame
    /// offered is taken.
    void follow(const Clock& clock, bool offered_each_refresh) {
        const FramePace pace = FramePace::of(clock);
        frame_time_ = pace.frame_time;
        every_ = offered_each_refresh ? std::max(pace.vsync_count, 1) : 1;
    }

    /// Whether the frame offered at `now` (seconds) is taken. When it is, `seconds` is the real
    /// time since the last frame taken (one frame time, or a sixtieth, for the first).
    bool take(double now, double& seconds) {
        if (started_ && ++offered_ < every_) return false;
        if (started_ && frame_time_ > 0.0 && now < due_ - frame_time_ / 4) return false;
        offered_ = 0;
        seconds = started_ ? now - last_ : (frame_time_ > 0.0 ? frame_time_ : 1.0 / 60.0);
        due_ = (started_ ? due_ : now) + frame_time_;
        // More than a frame behind (a stall, a hidden page): start the schedule again from now.
        if (due_ <= now) due_ = now + frame_time_;
        last_ = now;
        started_ = true;
        return true;
    }

    /// Seconds from `now` until the next frame is due; 0 when it is due or there is no cap.
    double until_due(double now) const {
        return started_ && frame_time_ > 0.0 ? std::max(due_ - now, 0.0) : 0.0;
    }

private:
    double frame_time_ = 0.0;
    int every_ = 1;
    int offered_ = 0;
    double due_ = 0.0;
    double last_ = 0.0;
    bool started_ = false;
};

}  // namespace engine
