/*
 * Animates widgets by comparing clock times on each update, with no timers to cancel. The gauge
 * follows game time, so its linger stops with the game clock, while the counter follows unscaled
 * time.
 */
#include "src/scenes/screen_motion.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"

namespace busline::scenes {

namespace {

/// How long a stopped gauge stays up, in game seconds.
constexpr double linger_seconds = 0.5;
constexpr double count_seconds = 1.5;

}  // namespace

void ShownWhileFilling::awake() {
    if (!gauge_) return;
    // The starting fill is the baseline, so a gauge that begins partly full does not count as
    // rising.
    last_fill_ = gauge_->fill_amount();
    gauge_->game_object().set_active(false);
}

void ShownWhileFilling::update() {
    if (!gauge_) return;
    const double now = engine().clock().time();
    const float fill = gauge_->fill_amount();
    if (fill > last_fill_) rose_at_ = now;
    last_fill_ = fill;
    // The initial -1 in rose_at_ means no rise yet, which keeps the gauge hidden early in the
    // game.
    const bool show = rose_at_ >= 0.0 && now - rose_at_ <= linger_seconds;
    if (gauge_->game_object().active_self() != show) gauge_->game_object().set_active(show);
}

void CountUp::on_enable() {
    started_ = engine().clock().unscaled_time();
    show(0.0);
}

void CountUp::update() { show((engine().clock().unscaled_time() - started_) / count_seconds); }

void CountUp::show(double share) {
    auto* text = game_object().get_component<engine::Text>();
    if (!text) return;
    // Clamping holds the target once time is up: 200 shows 100 after 0.75 s and stays at 200 from
    // 1.5 s.
    const long value = std::lround(target_ * std::clamp(share, 0.0, 1.0));
    text->text = prefix_ + std::to_string(value) + suffix_;
}

}  // namespace busline::scenes
