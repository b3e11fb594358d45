#pragma once
/// Key and game-controller state as the frame loop latches it: a press made between frames is
/// "down" for exactly the next frame, so `key_down` answers "did the key go down in this frame".
/// The controller is read whole once a frame by the platform (GLFW's gamepad mappings on the
/// desktop, the browser's Gamepad API in its "standard" mapping) and handed in with `set_pad`.

#include <array>
#include <cstddef>
#include <map>
#include <set>

namespace engine {

/// The keys as such: the escape key, the arrows, the space bar and the letters. Which key does
/// what is the game's to say.
enum class Key {
    escape, up, down, left, right, space,
    a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t, u, v, w, x, y, z,
};

/// The key of the letter `letter` ('a' to 'z', either case); nothing else is a letter key.
constexpr bool letter_key(char letter, Key& key) {
    if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
    if (letter < 'a' || letter > 'z') return false;
    key = static_cast<Key>(static_cast<int>(Key::a) + (letter - 'a'));
    return true;
}

/// The buttons of a controller in the common layout: four face buttons (A at the bottom), the
/// bumpers, back and start, the guide, the two stick presses and the d-pad.
enum class PadButton {
    a, b, x, y, left_bumper, right_bumper, back, start, guide, left_thumb, right_thumb,
    dpad_up, dpad_right, dpad_down, dpad_left,
};
inline constexpr std::size_t pad_button_count = 15;

/// One reading of the controller. Sticks run −1..1 with y down; triggers 0 (let go) .. 1.
struct PadState {
    bool connected = false;
    std::array<bool, pad_button_count> buttons{};
    float left_x = 0.0f, left_y = 0.0f, right_x = 0.0f, right_y = 0.0f;
    float left_trigger = 0.0f, right_trigger = 0.0f;

    bool pressed(PadButton b) const { return buttons[static_cast<std::size_t>(b)]; }
    void set(PadButton b, bool down) { buttons[static_cast<std::size_t>(b)] = down; }
};

class Input {
public:
    /// Records a key going down; it counts from the next frame on.
    void press(Key key) { pressed_.insert(key); held_.insert(key); }
    void release(Key key) { held_.erase(key); }

    bool key_down(Key key) const { return down_.count(key) != 0; }
    bool key_held(Key key) const { return held_.count(key) != 0; }

    /// The controller as the platform read it last; it counts from the next frame on.
    void set_pad(const PadState& state) { pad_next_ = state; }
    /// The controller in this frame.
    const PadState& pad() const { return pad_; }
    /// Whether the pad's button went down in this frame.
    bool pad_down(PadButton b) const { return pad_.pressed(b) && !pad_before_.pressed(b); }
    /// Makes the pad's button stand for `key`: pressing it presses the key, letting go lets go.
    void bind(PadButton b, Key key) { bindings_[b] = key; }

    /// Called by the frame loop at the start of each frame.
    void begin_frame() {
        pad_before_ = pad_;
        pad_ = pad_next_;
        for (const auto& [button, key] : bindings_) {
            if (pad_down(button)) press(key);
            if (pad_before_.pressed(button) && !pad_.pressed(button)) release(key);
        }
        down_ = std::move(pressed_);
        pressed_.clear();
    }

private:
    std::set<Key> pressed_;
    std::set<Key> down_;
    std::set<Key> held_;
    PadState pad_next_, pad_, pad_before_;
    std::map<PadButton, Key> bindings_;
};

}  // namespace engine
