#pragma once
/// Groups with one child per level: child k−1 belongs to level k.

namespace engine {
class GameObject;
}

namespace busline {

/// Shows the current level's child of `groups`. Outside levels 1..20, or when the group has no
/// child for the level, nothing changes.
void show_level_group(engine::GameObject& groups);

}  // namespace busline
