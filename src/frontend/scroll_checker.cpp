/*
 * Sets a scroll bar once, at scene start, to one of four fixed positions chosen by saved progress.
 */
#include "src/frontend/scroll_checker.hpp"

#include <cstdio>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "src/gameplay/saved_keys.hpp"

namespace busline {

void ScrollChecker::start() {
    instance = this;
    rect = game_object().get_component<engine::ScrollBar>();
    // Without a scroll bar there is nothing to move, but the checker is already published.
    if (!rect) return;
    // One step of the list holds five levels; above 20 the list stays where it is.
    const int levels = engine().store().get(keys::levels);
    // The limits are tested in rising order: 7 fails this test and passes the next, giving
    // 0.3266002.
    if (levels <= 5)
        rect->set_value(0.0f);
    else if (levels <= 10)
        rect->set_value(0.3266002f);
    else if (levels <= 15)
        rect->set_value(0.6669168f);
    else if (levels <= 20)
        rect->set_value(0.9964239f);
}

void ScrollChecker::ListenerMethod(glm::vec2 value) {
    char text[64];
    // Very large values are cut to 63 characters and the terminator instead of running past the
    // buffer.
    std::snprintf(text, sizeof text, "(%.2f, %.2f)", static_cast<double>(value.x), static_cast<double>(value.y));
    engine::log_line(std::string("ListenerMethod: ") + text);
}

}  // namespace busline
