#include "engine/ui/widgets.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"

namespace engine {

void Image::set_fill_amount(float amount) {
    fill_amount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

bool Button::click() {
    if (!interactable || !is_active_and_enabled()) return false;
    selected_ = Ref<GameObject>(game_object());
    if (click_sound && click_sound_) click_sound_(*this);
    // A listener may leave the scene or rebind the button: go by a copy.
    auto operations = listeners_;
    for (auto& operation : operations) operation();
    return true;
}

GameObject* Button::selected() { return selected_.get(); }

}  // namespace engine
