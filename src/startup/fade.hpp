#pragma once
/// An image that fades in from transparent to opaque over lerpDuration seconds of game clock,
/// then vanishes at once on the first frame past that. It works on the image of its own object.

#include "engine/core/component.hpp"
#include "engine/ui/widgets.hpp"

namespace busline {

class Fade : public engine::Component {
public:
    /// Length of the fade in seconds.
    float lerpDuration = 6.0f;
    /// True while the fade runs.
    bool lerpNow = false;
    /// The image on this object; looked up again on every use.
    engine::Ref<engine::Image> image;
    /// Game-clock time at which the fade began.
    float lerpStart = 0.0f;

    /// Starts the fade over, from transparent.
    void on_enable() override;
    /// Raises the alpha with the elapsed time; past lerpDuration (strictly) the image goes.
    void update() override;
    /// Leaves the image transparent.
    void on_disable() override;

private:
    /// Sets the image's alpha, keeping its red, green and blue.
    void set_alpha(float alpha);
};

}  // namespace busline
