// Hold volumes and the traffic they stop, through the real frame loop. Contacts are handed over
// directly between colliders; the volumes stand far from the road, so the engine's own overlap
// test adds none, except in the last test, which drives a car into a volume for real.

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.hpp"
#include "engine/physics/collider.hpp"
#include "src/platform/path_mover.hpp"
#include "src/route/traffic_trigger.hpp"
#include "src/route/wheel_rotation.hpp"
#include "tests/support/near.hpp"

namespace busline {
namespace {

using engine::Collider;
using engine::ContactPhase;
using engine::GameObject;
using glm::vec3;
using test_support::near;

// Runs one set of tests against both kinds of hold volume, with the test parameter choosing which
// component volume() attaches. SetUp builds a car that drives round a closed loop with wheels at
// several depths, some on hidden parts. A test then passes stay and exit contacts to the volume
// and reads the result from the mover's pause state, the wheels' enabled flags and angles, and the
// distance driven. A hold begins with a stay, not with the enter, and ends with an exit. The
// objects live in the fixture's engine, and the fixture keeps plain pointers to them.
enum class Kind { trigger, back };
// The names also end up in the generated test names, so they must differ and hold only characters
// that GoogleTest accepts there.
const char* name_of(Kind kind) { return kind == Kind::trigger ? "trigger" : "BackTrigger"; }
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Kind;
// failures then print the name instead of raw bytes.
void PrintTo(Kind kind, std::ostream* out) { *out << name_of(kind); }


class TrafficHold : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override {
        car = &engine.create_object("Car");
        car->set_tag("car1");
        car_box = &car->add_component<Collider>();
        mover = &car->add_component<PathMover>();
        // Four sides of 10 units, closed: at 5 units a second a lap takes 8 s.
        mover->set_path({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}, true);
        mover->speed = 5.0f;
        // One wheel sits two levels down and one directly under the car, so a hold has to search
        // the whole tree, not just the children.
        wheels = {&wheel(car->add_child("Body").add_child("WheelFL")), &wheel(car->add_child("WheelRL"))};
        auto& axle = car->add_child("RearAxle");  // twin wheels on one object
        wheels.push_back(&wheel(axle));
        wheels.push_back(&wheel(axle));
        // Two ways of being hidden: the spare's own object is switched off, while the covered
        // wheel's object is active under a parent that is not.
        auto& spare = car->add_child("SpareWheel");
        hidden = {&wheel(spare)};
        spare.set_active(false);
        auto& cover = car->add_child("Cover");
        hidden.push_back(&wheel(cover.add_child("CoveredWheel")));
        cover.set_active(false);
        hold = &volume("Hold", GetParam(), {1000, 0, 0});
        engine.run_frames(35);  // wheels started, car a second down the road
    }

    WheelRotation& wheel(GameObject& object) { return object.add_component<WheelRotation>(); }
    // Builds a 4-unit cube centred on the given point, which takes part in contacts as a trigger
    // and carries the hold component of the given kind.
    Collider& volume(const char* name, Kind kind, vec3 where) {
        auto& object = engine.create_object(name);
        object.transform().local_position = where;
        auto& box = object.add_component<Collider>();
        box.is_trigger = true;
        box.size = {4, 4, 4};
        if (kind == Kind::trigger)
            object.add_component<trigger>();
        else
            object.add_component<BackTrigger>();
        return box;
    }
    // Lets the two-volume test pair each kind with the opposite one.
    static Kind other(Kind kind) { return kind == Kind::trigger ? Kind::back : Kind::trigger; }
    // Hands over one contact of the given phase and leaves the car where it is; a continuing stay
    // has to be sent again by the test.
    void contact(ContactPhase phase, Collider& volume) { engine::deliver_contact(phase, volume, *car_box); }

    // True only if each visible wheel is in the asked state, so the call with false is not the
    // opposite of the call with true: one odd wheel makes both fail.
    bool wheels_enabled(bool enabled) const {
        for (const WheelRotation* w : wheels)
            if (w->enabled() != enabled || w->is_active_and_enabled() != enabled) return false;
        return true;
    }
    // Copies the rotations, so a later call can be compared with the saved ones. The twin wheels
    // share an object and so give the same angle twice.
    std::vector<glm::quat> angles() const {
        std::vector<glm::quat> out;
        for (const WheelRotation* w : wheels) out.push_back(w->transform().local_rotation);
        return out;
    }
    vec3 at() const { return car->transform().position(); }
    /// Distance driven round the 40-unit loop, from its first point.
    float driven() const { return static_cast<float>(mover->segment()) * 10.0f + mover->progress(); }

    // Declared before the pointers into it; its objects last as long as the fixture, so nothing
    // here deletes them.
    engine::Engine engine;
    GameObject* car = nullptr;
    Collider* car_box = nullptr;
    PathMover* mover = nullptr;
    std::vector<WheelRotation*> wheels;
    /// Wheels on hidden parts of the car.
    std::vector<WheelRotation*> hidden;
    Collider* hold = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Volumes, TrafficHold, testing::Values(Kind::trigger, Kind::back),
                         [](const testing::TestParamInfo<Kind>& info) { return std::string(name_of(info.param)); });

TEST_P(TrafficHold, ACarInsideStandsWithItsWheelsStoppedAndDrivesOnWhenOut) {
    ASSERT_TRUE(wheels_enabled(true));
    contact(ContactPhase::enter, *hold);
    EXPECT_FALSE(mover->paused());  // the hold starts with the first stay
    contact(ContactPhase::stay, *hold);
    EXPECT_TRUE(mover->paused());
    EXPECT_TRUE(wheels_enabled(false));
    const vec3 held = at();
    const float held_at = driven();
    const auto stopped = angles();
    // Two seconds, in which a moving car would have covered 10 units.
    engine.run_frames(70);
    EXPECT_EQ(at(), held);
    EXPECT_EQ(angles(), stopped);

    // Switched off by hand first, so an exit that enabled every wheel it found would show up here.
    for (WheelRotation* w : hidden) w->set_enabled(false);
    contact(ContactPhase::exit, *hold);
    EXPECT_FALSE(mover->paused());
    EXPECT_TRUE(wheels_enabled(true));
    for (WheelRotation* w : hidden) EXPECT_FALSE(w->enabled()) << "a wheel on a hidden part was switched";
    engine.run_frames(35);
    // The car goes from 5 to 10 units round the loop, short of the 40 at which driven() starts
    // again from 0.
    EXPECT_NEAR(driven() - held_at, 5.0f, 1e-3f);
}

TEST_P(TrafficHold, WheelsOnHiddenPartsAreLeftAlone) {
    contact(ContactPhase::stay, *hold);
    // These flags are still on although the objects are hidden, so a stay that reached them would
    // turn them off.
    for (WheelRotation* w : hidden) EXPECT_TRUE(w->enabled());
}

TEST_P(TrafficHold, WheelsTurnOnFromTheAngleTheyStoppedAt) {
    contact(ContactPhase::stay, *hold);
    const auto stopped = angles();
    engine.run_frames(50);
    ASSERT_EQ(angles(), stopped);
    contact(ContactPhase::exit, *hold);
    // Exactly one frame, since the expected angle below adds one frame's turn to the stopped one.
    engine.frame();
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        // One frame's turn from each wheel spin on the object: the twin axle turns twice.
        glm::quat expected = stopped[i];
        // Wheels 2 and 3 are the twins: each finds both spins on its object, so both expect two
        // turns. The others find only their own.
        for (const WheelRotation* w : wheels)
            if (&w->game_object() == &wheels[i]->game_object())
                expected = expected * glm::angleAxis(glm::radians(w->speed * 500.0f), vec3(1, 0, 0));
        EXPECT_TRUE(near(wheels[i]->transform().local_rotation, expected, 1e-6f)) << "wheel " << i;
    }
}

TEST_P(TrafficHold, OnlyCar1IsHeld) {
    // The bus, passengers and everything else pass through.
    for (const char* tag : {"Player", "people", "people1", "Untagged", "Car1", "car"}) {
        SCOPED_TRACE(tag);
        // "Car1" and "car" are near misses: the tag must match in full and in case.
        car->set_tag(tag);
        contact(ContactPhase::enter, *hold);
        contact(ContactPhase::stay, *hold);
        EXPECT_FALSE(mover->paused());
        EXPECT_TRUE(wheels_enabled(true));
        const vec3 before = at();
        // Seven frames are a fifth of a second, or one unit of road.
        engine.run_frames(7);
        EXPECT_NE(at(), before);

        // Paused and switched off by hand, so an exit that wrongly acted on this tag would set the
        // car going again.
        mover->pause();
        wheels.front()->set_enabled(false);
        contact(ContactPhase::exit, *hold);
        EXPECT_TRUE(mover->paused());
        EXPECT_FALSE(wheels.front()->enabled());
        // Puts the car back in motion for the next tag, whose first checks expect it driving with
        // its wheels on.
        mover->resume();
        wheels.front()->set_enabled(true);
    }
}

TEST_P(TrafficHold, LeavingOneOfTwoVolumesHoldsItAgainAtTheNextStay) {
    Collider& second = volume("SecondHold", other(GetParam()), {1000, 0, 2});
    contact(ContactPhase::stay, *hold);
    contact(ContactPhase::stay, second);
    // An exit releases the car without asking whether another volume still holds it.
    contact(ContactPhase::exit, *hold);
    EXPECT_FALSE(mover->paused());
    EXPECT_TRUE(wheels_enabled(true));
    // The released car drives for this one frame, about 0.14 units, before the second volume's
    // stay stops it.
    engine.frame();
    contact(ContactPhase::stay, second);
    EXPECT_TRUE(mover->paused());
    EXPECT_TRUE(wheels_enabled(false));
    const vec3 held = at();
    // Taken after that short drive, so the final 5 units count only the second after the last
    // exit.
    const float held_at = driven();
    engine.run_frames(70);
    EXPECT_EQ(at(), held);

    contact(ContactPhase::exit, second);
    engine.run_frames(35);
    EXPECT_NEAR(driven() - held_at, 5.0f, 1e-3f);
}

TEST_P(TrafficHold, ACar1WithoutAMoverOnlyHasItsWheelsStopped) {
    auto& cart = engine.create_object("Cart");
    cart.set_tag("car1");
    cart.transform().local_position = {-500, 0, 0};
    auto& box = cart.add_component<Collider>();
    // The wheel sits on the tagged object itself, so the search must include the root as well as
    // what is below it.
    auto& own = wheel(cart);
    engine.frame();
    engine::deliver_contact(ContactPhase::stay, *hold, box);
    EXPECT_FALSE(own.enabled());
    engine::deliver_contact(ContactPhase::exit, *hold, box);
    EXPECT_TRUE(own.enabled());
}

TEST_P(TrafficHold, ACarDrivenIntoAVolumeStopsInsideAndGoesOnOnceTheVolumeHasMoved) {
    // A straight road along +X, the car 4 long; the volume spans x 18..22 until it is moved off.
    mover->set_path({{0, 0, 0}, {100, 0, 0}}, false);
    mover->speed = 10.0f;
    car_box->size = {2, 1.5f, 4};
    car->add_component<engine::Rigidbody>().is_kinematic = true;
    Collider& road_hold = volume("RoadHold", GetParam(), {20, 0, 0});
    // Three seconds are worth 30 units, enough to run right through the volume if nothing stopped
    // the car.
    engine.run_frames(35 * 3);
    ASSERT_TRUE(mover->paused()) << "still driving at x = " << at().x;
    // The car reaches 2 units ahead of its centre, so its nose meets the volume's face at 18 when
    // the centre is at 16.
    EXPECT_GT(at().x, 15.9f);  // its nose inside the volume
    EXPECT_LT(at().x, 18.0f);
    EXPECT_TRUE(wheels_enabled(false));
    const vec3 held = at();
    engine.run_frames(70);
    EXPECT_EQ(at(), held);

    // A held car cannot drive out, so the volume is moved instead; it now spans z 48 to 52, clear
    // of the road.
    road_hold.game_object().transform().local_position.z = 50;
    engine.run_frames(35);
    EXPECT_FALSE(mover->paused());
    EXPECT_TRUE(wheels_enabled(true));
    // A full second would give 10 units; the unit of slack allows about three frames for the exit
    // to be noticed.
    EXPECT_GT(at().x, held.x + 9.0f);
}

}  // namespace
}  // namespace busline
