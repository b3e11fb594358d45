#pragma once
/// Key state as the frame loop latches it: a press made between frames is "down" for exactly
/// the next frame, so `key_down` answers "did the key go down in this frame".

#include <set>

namespace engine {

enum class Key { escape, up, down, left, right, space, c, h, t };

class Input {
public:
    /// Records a key going down; it counts from the next frame on.
    void press(Key key) { pressed_.insert(key); held_.insert(key); }
    void release(Key key) { held_.erase(key); }

    bool key_down(Key key) const { return down_.count(key) != 0; }
    bool key_held(Key key) const { return held_.count(key) != 0; }

    /// Called by the frame loop at the start of each frame.
    void begin_frame() {
        down_ = std::move(pressed_);
        pressed_.clear();
    }

private:
    std::set<Key> pressed_;
    std::set<Key> down_;
    std::set<Key> held_;
};

}  // namespace engine
