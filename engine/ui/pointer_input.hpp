#pragma once
/// Touches and mouse presses turned into the widgets' state, as a phone delivers them: several
/// fingers at once, each pressing, moving and lifting. A press lands on the top-most control
/// under it; lifting the finger on that same control clicks it, lifting it elsewhere does not.
/// A shown cover or dialog (a modal panel, or one on a background of its own) takes the touches
/// over its rect: nothing beneath it reacts, as a player who cannot see a button cannot press it.
/// A finger that moves up or down on a grid with a scroll bar (layout.hpp) scrolls it, whether it
/// pressed on a card or between them: once it has moved `drag_slop`, the card it pressed lets go
/// unclicked and the bar follows the finger, a row for each row's height it moves.
/// A finger on a button that follows the finger (a pedal) holds whichever such button lies under
/// it as it moves, and none when it slides off them.

#include <map>

#include <glm/glm.hpp>

#include "engine/core/object.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/widgets.hpp"

namespace engine {

class PointerInput {
public:
    /// How far (reference pixels) a finger may move on a scrolled grid and still tap.
    static constexpr float drag_slop = 12.0f;

    PointerInput() = default;
    PointerInput(const PointerInput&) = delete;
    PointerInput& operator=(const PointerInput&) = delete;
    /// Lets go of every button still held, so none stays held by a vanished input.
    ~PointerInput();

    /// The layout touches are tested against: the last one computed for the screen.
    void set_layout(Layout layout) { layout_ = std::move(layout); }
    const Layout& layout() const { return layout_; }

    /// Finger `finger` touches the screen at `px` (screen pixels, top-left origin).
    void press(int finger, glm::vec2 px);
    void move(int finger, glm::vec2 px);
    /// Lifts the finger; true when that clicked the button it pressed.
    bool release(int finger, glm::vec2 px);

    /// Presses and releases at the centre of `object`'s rect, as a tap by a person would; false
    /// when the object is not laid out or the tap clicked nothing.
    bool tap(const GameObject& object, int finger = 0);

    /// The top-most active object under `px` with an interactable button, a slider or a
    /// draggable marker, or null, also when a cover lies over it there.
    GameObject* hit(glm::vec2 px) const;
    /// What a finger at `px` lands on: the control `hit` finds, or the cover over it, or null.
    GameObject* top_at(glm::vec2 px) const;
    /// Whether a finger at the centre of `object`'s rect would land on it: it is laid out and
    /// shown, takes touches, and no other control or cover lies over that point.
    bool reachable(const GameObject& object) const;

private:
    struct Touch {
        Ref<GameObject> target;
        Ref<Button> button;
        Ref<Slider> slider;
        Ref<Draggable> draggable;
        PixelRect rect;
        glm::vec2 start{0.0f};
        /// The scroll bar of the grid under the finger, where it stood at the press, and how far
        /// the grid scrolls; `scrolling` once the finger has moved far enough to scroll it.
        Ref<ScrollBar> scroll_bar;
        float scroll_from = 0.0f;
        Layout::Scroll scroll;
        bool scrolling = false;
        /// Pressed on a button that follows the finger: it holds what lies under it as it moves.
        bool follows = false;
    };
    /// The grid with a scroll bar that a finger at `px` drags: the one the button `target` lies
    /// in, or, on no control, the top-most one there that no cover lies over.
    GameObject* scroll_grid_at(glm::vec2 px, GameObject* target) const;
    void drag(Touch& touch, glm::vec2 px);
    /// Hands a pedal's hold to the pedal now under the finger, or lets it go.
    void follow(Touch& touch, glm::vec2 px);
    void let_go(Touch& touch);

    Layout layout_;
    std::map<int, Touch> touches_;
};

}  // namespace engine
