#pragma once
/// Holds a frame loop to a frame-rate cap when something else offers the frames, as a browser's
/// animation frame does at the display's refresh (60, 90, 120 Hz...). Offered frames are taken
/// when due; the schedule advances by one frame time per frame taken, so the average rate is the
/// cap's even where the refresh is not a multiple of it, and a stall does not bring a burst of
/// catching-up frames afterwards. A frame offered a little early (a quarter frame at most: the
/// display's own jitter) is taken, so a display at the cap's rate loses none.

namespace engine {

class FramePacer {
public:
    explicit FramePacer(double frame_time) : frame_time_(frame_time) {}

    /// Whether the frame offered at `now` (seconds) is taken. When it is, `seconds` is the real
    /// time since the last frame taken (one frame time for the first).
    bool take(double now, double& seconds) {
        if (started_ && now < due_ - frame_time_ / 4) return false;
        seconds = started_ ? now - last_ : frame_time_;
        due_ += frame_time_;
        // More than a frame behind (a stall, a hidden page): start the schedule again from now.
        if (!started_ || due_ <= now) due_ = now + frame_time_;
        last_ = now;
        started_ = true;
        return true;
    }

private:
    double frame_time_;
    double due_ = 0.0;
    double last_ = 0.0;
    bool started_ = false;
};

}  // namespace engine
