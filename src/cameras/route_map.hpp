#pragma once
/// The map the Map button opens: a camera high over the level's route, drawing the plan and the
/// map marks (the route, the stops, the bus) over the whole screen, around the pause panel's
/// buttons. It sits on the pause panel and closes with it.

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/render/scene_view.hpp"

namespace busline {

class RouteMap : public engine::Component {
public:
    /// The map's camera, disabled while the map is closed.
    engine::Ref<engine::Camera> lens;

    /// Frames the current level's route and shows the map behind the pause panel's buttons.
    void open();
    /// Puts the map away: the pause panel dims the road again.
    void close();
    bool is_open() const { return lens && lens->enabled(); }

    void on_disable() override { close(); }
};

}  // namespace busline
