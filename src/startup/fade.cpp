#include "src/startup/fade.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"

namespace busline {

void Fade::on_enable() {
    set_alpha(0.0f);
    lerpNow = true;
    lerpStart = static_cast<float>(engine().clock().time());
}

void Fade::update() {
    if (!lerpNow) return;
    const float elapsed = static_cast<float>(engine().clock().time()) - lerpStart;
    // A zero length would divide 0 by 0; such a fade is simply done at once.
    const float t = lerpDuration > 0.0f ? std::clamp(elapsed / lerpDuration, 0.0f, 1.0f) : 1.0f;
    set_alpha(t);  // from 0 to 1
    // Strictly past the end: the frame that lands exactly on it still shows the full image.
    if (elapsed > lerpDuration) {
        lerpNow = false;
        set_alpha(0.0f);
    }
}

void Fade::on_disable() { set_alpha(0.0f); }

void Fade::set_alpha(float alpha) {
    image = game_object().get_component<engine::Image>();
    image->color.a = alpha;
}

}  // namespace busline
