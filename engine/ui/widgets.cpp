#include "engine/ui/widgets.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/core.hpp"
#include "engine/core/game_object.hpp"

namespace engine {

void Panel::on_enable() { shown_at_ = core().clock().unscaled_time(); }

void Panel::on_disable() { hidden_at_ = core().clock().unscaled_time(); }

float Panel::leaving(double now) const {
    if (appear_seconds <= 0.0f) return 0.0f;
    const float t = std::clamp(static_cast<float>((now - hidden_at_) / appear_seconds), 0.0f, 1.0f);
    // Slow at first, then quickly gone.
    return 1.0f - t * t * t;
}

float Panel::appeared(double now) const {
    if (appear_seconds <= 0.0f) return 1.0f;
    const float t = std::clamp(static_cast<float>((now - shown_at_) / appear_seconds), 0.0f, 1.0f);
    // Quick at first, easing into place.
    const float rest = 1.0f - t;
    return 1.0f - rest * rest * rest;
}

void Image::set_fill_amount(float amount) {
    fill_amount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

bool Button::click() {
    if (!is_active_and_enabled()) return false;
    if (!interactable) {
        if (refused) refused();
        return false;
    }
    selected_ = Ref<GameObject>(game_object());
    if (click_sound && click_sound_) click_sound_(*this);
    // A listener may leave the scene or rebind the button: go by a copy.
    auto operations = listeners_;
    for (auto& operation : operations) operation();
    return true;
}

GameObject* Button::selected() { return selected_.get(); }

}  // namespace engine
