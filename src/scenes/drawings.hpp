#pragma once
/// The pictures the screens draw in code rather than from image files: the logo, the steering
/// wheel, the speedometer, the fuel gauge, the level cards' locks, the advert cards and the
/// pictures named by a PictureImage. Each paints its object's rect (engine::UiDrawing).

#include <string>

#include "engine/core/object.hpp"
#include "engine/ui/ui_painter.hpp"

namespace busline {
class PictureImage;
}

namespace busline::scenes {

/// The game's logo: a bus seen from the side under the name, in the alpha of the image on its
/// object (the splash fades it in).
class BusLogo : public engine::UiDrawing {
public:
    void paint(engine::UiCanvas& canvas, const engine::PixelRect& rect) const override;
};

/// The icon for the picture a PictureImage on the same object names ("sound_on", "engine_off"…),
/// in the middle of the rect; nothing for a picture without an icon.
class PictureIcon : public engine::UiDrawing {
public:
    float size = 44.0f;
    void paint(engine::UiCanvas& canvas, const engine::PixelRect& rect) const override;
};

/// The engine's start/stop button as the picture of its PictureImage says the engine is:
/// "engine_on" lit green over "ON", "engine_starting" amber while the starter turns, and
/// "engine_off" dimmed over "OFF" (in the text's colour when the button is lit up to be pressed).
class EngineSwitchPicture : public engine::UiDrawing {
public:
    void paint(engine::UiCanvas& canvas, const engine::PixelRect& rect) const override;
};

/// The gear button as a gear lever's gate: D over R, the gear its PictureImage names
/// ("gear_forward", "gear_reverse") lit on a plate of its own, reverse in red.
class GearGate : public engine::UiDrawing {
public:
    void paint(engine::UiCanvas& canvas, const engine::PixelRect& rect) const override;
};

/// A house advert in its slot: a card with a title and a drawn picture; an empty slot (no
/// picture named) draws nothing.
class AdvertCard : public engine::UiDrawing {
public:
    void paint(engine::UiCanvas& canvas, const engine::PixelRect& rect) const override;
};

/// A level card's marks: its lock in its corner while the card's open marker (child 1) is
/// hidden, and a ring round it while its highlight (child 2) is shown.
class LevelCardMarks : public engine::UiDrawing {
public:
    void paint(engine::UiCanvas& canvas, const engine::PixelRect& rect) const override;
};

/// The steering wheel, turned by the drag on the Draggable of its object.
class SteeringWheelPicture : public engine::UiDrawing {
public:
    void paint(engine::UiCanvas& canvas, const engine::PixelRect& rect) const override;
};

/// A round speedometer with the bus's speed: the needle and the number, 0 to 140 km/h, with
/// the 80 km/h of the speed cameras marked, and over the needle's hub the gear that is in
/// (D, or R in red) or OFF while the engine is stopped.
class Speedometer : public engine::UiDrawing {
public:
    void update() override;
    void paint(engine::UiCanvas& canvas, const engine::PixelRect& rect) const override;

private:
    float speed_ = 0.0f;
    bool running_ = true;
    bool reverse_ = false;
};

/// The fuel gauge's pump icon and frame around the bar of the image on its object.
class FuelGaugeFrame : public engine::UiDrawing {
public:
    void paint(engine::UiCanvas& canvas, const engine::PixelRect& rect) const override;
};

/// A pill behind a coin amount, with the coin at its left; with `hide_when_empty`, nothing
/// while the amount's text is empty (the free bus has no price).
class CoinPill : public engine::UiDrawing {
public:
    bool hide_when_empty = false;
    void paint(engine::UiCanvas& canvas, const engine::PixelRect& rect) const override;
};

/// A dark pill behind its object's text, so that a text over the 3-D view (a bright sky, a lit
/// floor) stays readable.
class TextPill : public engine::UiDrawing {
public:
    void paint(engine::UiCanvas& canvas, const engine::PixelRect& rect) const override;
};

/// A pill behind the level number, "LEVEL" written small at its left.
class LevelBadge : public engine::UiDrawing {
public:
    void paint(engine::UiCanvas& canvas, const engine::PixelRect& rect) const override;
};

/// A large lock in a disc, over a bus that is not owned.
class BigLock : public engine::UiDrawing {
public:
    void paint(engine::UiCanvas& canvas, const engine::PixelRect& rect) const override;
};

/// A fold-out opened and closed by a button of the builder's (engine::UiFold).
class FoldOut : public engine::UiFold {
public:
    bool opened = false;
    bool open() const override { return opened; }
};

/// What a fold-out takes the place of while it is open: folded away then, shown again as it
/// closes (a camera view drawn in the fold-out lies under every widget, so none may stand there).
class FoldedAwayBy : public engine::UiFold {
public:
    explicit FoldedAwayBy(engine::Ref<FoldOut> fold) : fold_(std::move(fold)) {}
    bool open() const override { return !fold_ || !fold_->opened; }

private:
    engine::Ref<FoldOut> fold_;
};

}  // namespace busline::scenes
