#pragma once
/// A collider of an object. Trigger colliders report contacts instead of pushing back; the game
/// reads the tag of the other collider's object.

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"

namespace engine {

class Collider : public Component {
public:
    bool is_trigger = false;
};

enum class ContactPhase { enter, stay, exit };

/// Hands a contact between `a` and `b` to the running components of both objects, each naming
/// the other collider. The physics step calls it; tests may call it directly.
void deliver_contact(ContactPhase phase, Collider& a, Collider& b);

}  // namespace engine
