#pragma once
/// Touches and mouse presses turned into the widgets' state, as a phone delivers them: several
/// fingers at once, each pressing, moving and lifting. A press lands on the top-most control
/// under it; lifting the finger on that same control clicks it, lifting it elsewhere does not.
/// A shown cover or dialog (a modal panel, or one on a background of its own) takes the touches
/// over its rect: nothing beneath it reacts, as a player who cannot see a button cannot press it.

#include <map>

#include <glm/glm.hpp>

#include "engine/core/object.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/widgets.hpp"

namespace engine {

class PointerInput {
public:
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
    };
    void drag(Touch& touch, glm::vec2 px);
    void let_go(Touch& touch);

    Layout layout_;
    std::map<int, Touch> touches_;
};

}  // namespace engine
