#pragma once
/// The game clock. Scaled time follows the speed factor; fixed steps are taken from scaled time,
/// so a clock frozen at a tiny factor practically stops physics and stay contacts as well.

#include <cstdint>

namespace engine {

class Clock {
public:
    /// A real frame longer than this counts as this long: a stall must not fling the world.
    static constexpr double max_frame_time = 1.0 / 3.0;
    /// Length of one fixed (physics) step, in scaled seconds.
    static constexpr double fixed_step = 0.02;
    /// Slack when a running time sum meets a deadline: the sums drift by rounding (1/35 s frames
    /// almost never add up to 1.0 exactly), and a frame that lands on a deadline must reach it.
    static constexpr double tolerance = 1e-6;

    double time_scale() const { return time_scale_; }
    void set_time_scale(double factor) { time_scale_ = factor < 0.0 ? 0.0 : factor; }

    /// Scaled seconds of this frame; inside a fixed step, the fixed step.
    double delta_time() const { return in_fixed_step_ ? fixed_step : delta_time_; }
    /// Real seconds of this frame, not capped.
    double unscaled_delta_time() const { return unscaled_delta_; }
    /// Sum of the scaled frame times.
    double time() const { return time_; }
    /// Sum of the real frame times.
    double unscaled_time() const { return unscaled_time_; }
    /// Frames begun so far; the first frame is frame 1.
    std::int64_t frame_count() const { return frame_count_; }
    bool in_fixed_step() const { return in_fixed_step_; }

    /// Frame-rate cap and vertical sync as the game asked for them; the frame loop reads them.
    int target_frame_rate() const { return target_frame_rate_; }
    void set_target_frame_rate(int fps) { target_frame_rate_ = fps; }
    int vsync_count() const { return vsync_count_; }
    void set_vsync_count(int count) { vsync_count_ = count; }

    /// Starts a frame that took `real_seconds`.
    void begin_frame(double real_seconds);
    /// Takes the next fixed step that scaled time has reached; false when there is none.
    bool begin_fixed_step();
    void end_fixed_steps() { in_fixed_step_ = false; }

private:
    double time_scale_ = 1.0;
    double delta_time_ = 0.0;
    double unscaled_delta_ = 0.0;
    double time_ = 0.0;
    double unscaled_time_ = 0.0;
    double fixed_time_ = 0.0;
    std::int64_t frame_count_ = 0;
    bool in_fixed_step_ = false;
    int target_frame_rate_ = -1;
    int vsync_count_ = 0;
};

}  // namespace engine
