#pragma once
/// Small behaviours of the screens themselves, beside the game's rules: a gauge that shows only
/// while it fills, and a number that counts up when its label is shown.

#include <string>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/widgets.hpp"

namespace busline::scenes {

/// Shows `gauge` while its fill rises (the parking gauge while the bus waits at a stand or a
/// station) and hides it half a second of game time after the fill stops rising.
class ShownWhileFilling : public engine::Component {
public:
    explicit ShownWhileFilling(engine::Ref<engine::Image> gauge) : gauge_(std::move(gauge)) {}
    void awake() override;
    void update() override;

private:
    engine::Ref<engine::Image> gauge_;
    float last_fill_ = 0.0f;
    double rose_at_ = -1.0;
};

/// Counts the Text of its object up from 0 to `target` over a second and a half of real time
/// (the game clock stands still on the end panels) each time the object is shown.
class CountUp : public engine::Component {
public:
    CountUp(int target, std::string prefix, std::string suffix)
        : target_(target), prefix_(std::move(prefix)), suffix_(std::move(suffix)) {}
    void on_enable() override;
    void update() override;

private:
    void show(double share);
    int target_;
    std::string prefix_, suffix_;
    double started_ = 0.0;
};

}  // namespace busline::scenes
