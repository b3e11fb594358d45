#pragma once
/// The route guide: where the bus stands against its level's route, how far it has to go to the
/// stop the shown route marker leads to, and the turns on the way. Its readout on the driving
/// screen says which way the next turn goes and how far off it is, when it is near, else the
/// distance to the stop, or, once the bus has left the route, which way the route lies; an arrow
/// over the bus then points back to it. A second readout counts the passengers.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/ui/widgets.hpp"

namespace busline {

/// A turn of a route: the metres along it where the corner begins, and which way it goes.
struct RouteTurn {
    float at = 0.0f;
    bool left = false;
};

/// The turns of `route` sharper than 20 degrees, in driving order: where the way 15 m before a
/// point and the way 15 m after it part by more than that, taken once per corner.
std::vector<RouteTurn> route_turns(const std::vector<glm::vec2>& route);

/// Where a point lies against a route: the metres along it of the nearest point, that point, and
/// how far off it the point lies.
struct RouteSpot {
    float along = 0.0f;
    glm::vec2 nearest{0.0f};
    float off = 0.0f;
};

/// The nearest point of `route` to `point`; of points nearly as near, the one closest to
/// `expected` metres along (where the bus was), so that a route passing by itself keeps its order.
RouteSpot spot_on_route(const std::vector<glm::vec2>& route, glm::vec2 point, float expected);

/// The current level's "Route" object in the gameplay scene's level data, or null.
engine::GameObject* current_route();

class RouteGuide : public engine::Component {
public:
    /// One stretch of the route: the marker that shows while it is driven, where it ends (the
    /// stop), what that stop is called on the screen, and the signs of its turns.
    struct Leg {
        engine::Ref<engine::GameObject> marker;
        float to = 0.0f;
        std::string stop;
        std::vector<RouteTurn> turns;
        std::vector<engine::Ref<engine::GameObject>> signs;
    };

    /// Beyond this many metres from the route the bus has left it.
    static constexpr float off_route = 15.0f;
    /// A turn this many metres ahead or nearer is announced on the readout.
    static constexpr float turn_near = 150.0f;

    /// The route on the ground, in driving order.
    std::vector<glm::vec2> route;
    std::vector<Leg> legs;
    /// The driving screen's readout of the way; may be unset.
    engine::Ref<engine::Text> readout;
    /// The passengers' readout, with the RideCount it shows: at a stop, and while any ride
    /// along; its pill is put away while it has nothing to say. May be unset.
    engine::Ref<engine::Text> rides;
    /// The arrow that points back to the route from over the bus; may be unset.
    engine::Ref<engine::GameObject> pointer;

    void late_update() override;

    /// The current level's guide, or null.
    static const RouteGuide* current();

    /// The leg whose marker is shown, or null.
    const Leg* current_leg() const;
    /// Where the bus stood at the last update.
    const RouteSpot& bus_spot() const { return spot_; }
    /// Metres along the route from the bus to the current leg's stop.
    float to_go() const;

    /// The next turn ahead of the bus on the current leg, with its sign.
    struct NextTurn {
        engine::GameObject* sign = nullptr;
        float ahead = 0.0f;
        std::size_t index = 0;
        const RouteTurn* turn = nullptr;
    };
    /// The next turn, or one with no turn and no sign when none lies ahead on this leg.
    NextTurn next_turn() const;

private:
    void show_readout(const engine::Transform& bus);
    void show_rides();
    void point_back(const engine::Transform& bus);

    engine::Ref<engine::GameObject> bus_;
    RouteSpot spot_;
    bool placed_ = false;
};

}  // namespace busline
