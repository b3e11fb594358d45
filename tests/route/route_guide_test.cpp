// The route guide: the turns it finds on a route, where it places the bus against the route, and
// what its readout and its pointer say as the bus drives on, leaves the route and comes back.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "src/route/route_guide.hpp"
#include "tests/route/props_fixture.hpp"

namespace busline {
namespace {

// East along y = 0 for 200 m, then north (a left turn, +Z being north and +X east), 150 m.
const std::vector<glm::vec2> l_route{{0, 0}, {100, 0}, {200, 0}, {200, 50}, {200, 150}};

TEST(RouteTurns, FindsEachCornerOnceWithItsSide) {
    struct Case {
        const char* name;
        std::vector<glm::vec2> route;
        std::vector<RouteTurn> turns;
    };
    const Case cases[] = {
        {"straight", {{0, 0}, {0, 100}, {0, 200}}, {}},
        {"left", l_route, {{200, true}}},
        {"right", {{0, 0}, {0, 100}, {100, 100}}, {{100, false}}},
        // A corner drawn as short segments is still one turn.
        {"rounded", {{0, 0}, {0, 100}, {3, 107}, {10, 110}, {100, 110}}, {{100, false}}},
        {"slight bend", {{0, 0}, {0, 100}, {10, 200}}, {}},
        {"two", {{0, 0}, {0, 100}, {100, 100}, {100, 200}}, {{100, false}, {200, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto turns = route_turns(c.route);
        ASSERT_EQ(turns.size(), c.turns.size());
        for (std::size_t i = 0; i < turns.size(); ++i) {
            EXPECT_NEAR(turns[i].at, c.turns[i].at, 0.5f);
            EXPECT_EQ(turns[i].left, c.turns[i].left);
        }
    }
}

TEST(SpotOnRoute, TakesTheNearestPointAndPrefersWhereTheBusWasWhereTheRouteComesBack) {
    const RouteSpot beside = spot_on_route(l_route, {50, 10}, -1.0f);
    EXPECT_NEAR(beside.along, 50.0f, 1e-3f);
    EXPECT_NEAR(beside.off, 10.0f, 1e-3f);
    EXPECT_NEAR(spot_on_route(l_route, {210, 100}, -1.0f).along, 300.0f, 1e-3f);
    // A loop out and back along the same street: going out, the bus is on the way out.
    const std::vector<glm::vec2> out_and_back{{0, 0}, {0, 100}, {4, 100}, {4, 0}};
    EXPECT_NEAR(spot_on_route(out_and_back, {2.5f, 30}, 30.0f).along, 30.0f, 1e-3f);
    EXPECT_NEAR(spot_on_route(out_and_back, {1.5f, 30}, 170.0f).along, 174.0f, 1e-3f);
}

class RouteGuideTest : public PropsScene {
protected:
    void SetUp() override {
        PropsScene::SetUp();
        load([this](engine::Engine& e) {
            auto& bus = e.create_object("Bus");
            bus.set_tag("Player");
            auto& route = e.create_object("Route");
            auto& guide = route.add_component<RouteGuide>();
            guide.route = l_route;
            auto& to_station = route.add_child("MarkerToStation");
            auto& to_stand = route.add_child("MarkerToStand");
            to_stand.set_active(false);
            auto& sign = to_station.add_child("Turn1");
            guide.legs = {{to_station, 250.0f, "station", {{200.0f, true}}, {sign}},
                          {to_stand, 350.0f, "stand", {}, {}}};
            guide.readout = e.create_object("Readout").add_component<engine::Text>();
            guide.pointer = route.add_child("Pointer");
            guide.pointer->set_active(false);
        });
    }
    RouteGuide& guide() { return *find("Route").get_component<RouteGuide>(); }
    std::string readout() { return find("Readout").get_component<engine::Text>()->text; }
    /// Puts the bus at `at` facing `yaw` degrees and lets a frame run.
    void bus_at(glm::vec2 at, float yaw) {
        find("Bus").transform().local_position = {at.x, 0.0f, at.y};
        find("Bus").transform().local_rotation = glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0));
        engine.frame();
    }
};

TEST_F(RouteGuideTest, OnTheRouteItCountsTheMetresToTheShownMarkersStop) {
    bus_at({60, 1}, 90.0f);
    EXPECT_NEAR(guide().to_go(), 190.0f, 0.01f);
    EXPECT_FALSE(find("Pointer").active_self());
    const RouteGuide::NextTurn turn = guide().next_turn();
    EXPECT_EQ(turn.sign, engine.find("Route/MarkerToStation/Turn1"));
    EXPECT_NEAR(turn.ahead, 140.0f, 0.01f);
    // Past the corner there is no turn left on this leg.
    bus_at({200, 60}, 0.0f);
    EXPECT_EQ(guide().next_turn().sign, nullptr);
    // Once the station's marker hides and the next shows, the guide leads to the stand.
    find("Route/MarkerToStation").set_active(false);
    find("Route/MarkerToStand").set_active(true);
    bus_at({200, 70}, 0.0f);
    EXPECT_NE(readout().find("80 m to the stand"), std::string::npos) << readout();
}

TEST_F(RouteGuideTest, ANearTurnIsAnnouncedWithItsSideElseTheMetresToTheStop) {
    struct Case {
        glm::vec2 at;
        const char* says;
    };
    // The left turn lies 200 m along; the station 250 m.
    const Case cases[] = {
        {{30, 0}, "220 m to the station"},   // the turn 170 m ahead: too far to prepare for
        {{60, 1}, "Turn left in 140 m"},
        {{137, 0}, "Turn left in 65 m"},     // in fives up close
        {{159, 0}, "Turn left in 40 m"},
        {{195, 0}, "Turn left now"},
        {{200, 20}, "30 m to the station"},  // round the corner, the stop again
        {{200, 45}, "At the station"},
    };
    bus_at({10, 0}, 90.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        bus_at(c.at, c.at.y > 10 ? 0.0f : 90.0f);
        EXPECT_NE(readout().find(c.says), std::string::npos) << readout();
    }
}

TEST_F(RouteGuideTest, OffTheRouteItSaysWhereTheRouteLiesAndPointsBackToIt) {
    struct Case {
        glm::vec2 at;
        float yaw;
        const char* side;
    };
    // The bus 40 m south of the first street: the route lies north of it.
    const Case cases[] = {
        {{60, -40}, 0.0f, "ahead"},
        {{60, -40}, 90.0f, "on your left"},
        {{60, -40}, 270.0f, "on your right"},
        {{60, -40}, 180.0f, "behind you"},
    };
    bus_at({30, 0}, 90.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        bus_at(c.at, c.yaw);
        EXPECT_NE(readout().find("Route 40 m " + std::string(c.side)), std::string::npos) << readout();
        ASSERT_TRUE(find("Pointer").active_self());
        const glm::vec3 f = find("Pointer").transform().forward();
        EXPECT_NEAR(f.z, 1.0f, 1e-4f);
    }
    // Back on the road, the readout counts metres again and the pointer goes.
    bus_at({30, 2}, 90.0f);
    EXPECT_NE(readout().find("220 m to the station"), std::string::npos) << readout();
    EXPECT_FALSE(find("Pointer").active_self());
}

}  // namespace
}  // namespace busline
