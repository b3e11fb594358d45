#pragma once
/// Scrolls the level list when the menu opens, so that the next level to play is in view: the
/// further the player has come ("levels"), the further along the list stands.

#include <glm/glm.hpp>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/widgets.hpp"

namespace busline {

class ScrollChecker : public engine::Component {
public:
    /// The checker whose scene started last.
    static inline engine::Ref<ScrollChecker> instance;

    /// The scroll bar on this checker's own object, taken when the scene starts.
    engine::Ref<engine::ScrollBar> rect;

    void start() override;

    /// Diagnostic only: writes the value to the log.
    void ListenerMethod(glm::vec2 value);
};

}  // namespace busline
