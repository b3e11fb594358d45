// The route guide as the player sees it: the next turn's sign in the chase view.

#include "apps/sim/camera_sight.hpp"
#include "apps/sim/guide_sight.hpp"
#include "apps/sim/steps.hpp"
#include "engine/render/scene_view.hpp"
#include "src/route/route_guide.hpp"

namespace busline::sim {

namespace {

/// The chase camera of the shown bus.
const engine::Camera* chase_camera(engine::Engine& engine) {
    // Looked up afresh on each call, so the result follows whichever bus carries the tag at that
    // moment.
    auto* bus = engine.find_with_tag("Player");
    auto* chase = bus ? bus->find_child("ChaseCamera") : nullptr;
    if (!chase) return nullptr;
    if (auto* camera = chase->get_component<engine::Camera>()) return camera;
    // The camera may sit on the ChaseCamera object itself or on one of its direct children; the
    // first found wins, and deeper descendants are not searched.
    for (std::size_t i = 0; i < chase->child_count(); ++i)
        if (auto* camera = chase->child(i).get_component<engine::Camera>()) return camera;
    return nullptr;
}

void expect_guide_ahead(Run& r, const Args& a) {
    if (!r.running()) return;
    const GuideSight sight =
        next_turn_sight(*r.engine, float(r.options.screen_width) / float(r.options.screen_height));
    // This has to come first: without a turn, `ahead` keeps its default of 0 and would pass every
    // limit from 0 up.
    if (!sight.turn) return r.fail("expected a turn ahead on the route, found " + sight.why);
    const double limit = number(a[0]);
    if (sight.ahead > limit)
        return r.fail("expected the next turn at most " + a[0] + " m ahead, it is " + number_text(sight.ahead) + " m ahead");
    r.expect(sight.seen, "expected the sign of the turn " + number_text(sight.ahead) + " m ahead in the chase view: " +
                             sight.why);
}

}  // namespace

GuideSight next_turn_sight(engine::Engine& engine, float aspect) {
    GuideSight sight;
    const RouteGuide* guide = RouteGuide::current();
    if (!guide) {
        sight.why = "no route guide in this level";
        return sight;
    }
    const RouteGuide::NextTurn next = guide->next_turn();
    if (!next.sign) {
        sight.why = "none on this stretch";
        return sight;
    }
    // Set before the camera is looked up, so a bus without a chase camera still reports a turn and
    // its distance, only not seen.
    sight.turn = true;
    sight.ahead = next.ahead;
    const engine::Camera* camera = chase_camera(engine);
    if (!camera) {
        sight.why = "the bus has no chase camera";
        return sight;
    }
    sight.why = sight_blocked(engine, *camera, *next.sign, aspect);
    // sight_blocked gives an empty reason exactly when the sign is visible, so `why` and `seen`
    // cannot disagree.
    sight.seen = sight.why.empty();
    return sight;
}

void TurnAnnouncements::frame(engine::Engine& engine, float aspect) {
    const RouteGuide* guide = RouteGuide::current();
    const RouteGuide::Leg* leg = guide ? guide->current_leg() : nullptr;
    if (!leg) return;
    const RouteGuide::NextTurn next = guide->next_turn();
    // Both ends of the window count: a turn at 80 m or at 10 m is watched, one at 81 m or 9 m is
    // not.
    if (!next.sign || next.ahead > announce_from || next.ahead < announce_to) return;
    // The first visit creates the entry with both flags false. The key holds the leg's address, so
    // a turn is recognised again only while its leg stays at that address.
    auto& [reached, seen] = turns_[{leg, next.index}];
    reached = true;
    // One sighting is enough: the flag never goes back to false, and the sight test is skipped
    // from then on.
    if (!seen) seen = next_turn_sight(engine, aspect).seen;
}

int TurnAnnouncements::unannounced() const {
    int count = 0;
    // Adds 1 for a turn reached but not seen. With three turns reached and two of them seen, the
    // result is 1.
    for (const auto& [turn, state] : turns_) count += state.first && !state.second;
    return count;
}

StepRows guide_expectations() {
    return {
        {"expect guide ahead <metres>", expect_guide_ahead},
    };
}

}  // namespace busline::sim
