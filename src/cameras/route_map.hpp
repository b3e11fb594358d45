#pragma once
/// The map the Map button opens: a camera high over the level's route, drawing the plan and the
/// map marks (the route, the stops, the bus) over the whole screen. The pause panel's card moves
/// to the right edge while it is open, and the route is framed in the free part of the screen
/// beside it. It sits on the pause panel and closes with it.

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/render/scene_view.hpp"

namespace busline {

/// Where a camera looking straight down stands to show `points` (world, on the ground) within
/// the part `free_min`..`free_max` of its view (-1..1 across, left to right, and up, bottom to
/// top), with some room round them: its place and its heading, north up or east up, whichever
/// shows them larger.
struct MapFraming {
    glm::vec3 position{0.0f};
    float heading = 0.0f;
};
MapFraming frame_route(const std::vector<glm::vec3>& points, float field_of_view, float aspect, glm::vec2 free_min,
                       glm::vec2 free_max);

class RouteMap : public engine::Component {
public:
    /// The map's camera, disabled while the map is closed.
    engine::Ref<engine::Camera> lens;
    /// The pause panel's card, moved aside while the map is open.
    engine::Ref<engine::GameObject> card;
    /// The driving screen's messages, put away while the map is open: the map has no dimmed
    /// backdrop to lie under.
    engine::Ref<engine::GameObject> messages;

    /// Frames the current level's route and shows the map behind the pause panel's buttons.
    void open();
    /// Puts the map away: the pause panel dims the road again, its card back in the middle.
    void close();
    bool is_open() const { return lens && lens->enabled(); }

    void on_disable() override { close(); }

private:
    struct Placement {
        glm::vec2 anchor_min, anchor_max, offset_min, offset_max;
    };
    Placement card_at_{};
    bool messages_were_shown_ = false;
};

}  // namespace busline
