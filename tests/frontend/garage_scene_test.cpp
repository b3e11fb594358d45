// The garage as the menu scene builds it: its objects and their first states, the checks on
// its wiring, the catalogue's prices, the garage view opening and closing, the follow camera's
// first aim and what it frames, the stats shown as the garage opens, the upgrade card in place
// of the bus's controls, the painted chosen bus and the coin read-out.

#include <glm/glm.hpp>
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/mesh.hpp"
#include "engine/render/scene_view.hpp"
#include "engine/ui/layout.hpp"
#include "engine/core/log.hpp"
#include "src/frontend/busselection.hpp"
#include "src/frontend/lerp_cam_main.hpp"
#include "src/frontend/onsuccess.hpp"
#include "src/frontend/smooth_camera_2d.hpp"
#include "src/scenes/bus_rig.hpp"
#include "src/world/vehicles.hpp"
#include "tests/frontend/garage_fixture.hpp"

namespace busline {
namespace {

// Checks the garage from its wiring to its way into the game by building a menu scene, driving it
// with button clicks and looking objects up by name. Most tests call load(), which builds the
// scene and runs its first frame, then open_garage(); a few swap in a build list of their own.
// State passes through the saved keys, such as "Ind" for the bus on show and "SelectedPlayer" for
// the chosen one, and through static instances, which the fixture resets around each test. Keys
// that a scene reads as it starts must therefore be set before the load.
class GarageSceneTest : public GarageScene {};

// Later tests, and the wiring itself, find these objects by name, so a renamed object shows up
// here first. Hidden objects count too: the garage has not been opened at this point.
TEST_F(GarageSceneTest, EveryNamedObjectIsBuilt) {
    load();
    const char* names[] = {
        "StoreObjects", "GarageFloor", "GarageLight", "ChosenBus", "ChosenBusBody", "StoreElements",
        "CameraRail", "RailCamera", "RailStatBars", "RailPreviousButton", "RailNextButton", "RailArmorButton",
        "RailUpgradeSpeed", "RailSpeedBar", "RailUpgradeBrakes", "RailBrakesBar", "RailUpgradeFuel", "RailFuelBar",
        "NotEnoughPoints", "GarageCamera", "GarageCashText", "GarageBackButton", "GarageWatchVideoButton",
        "Busselection", "GaragePreviousButton", "GarageNextButton", "GarageBuyButton", "GarageChooseButton",
        "GaragePriceText", "GarageLockImage", "GarageDialoguePanel", "GarageDialogueText", "GarageDialogueCash",
    };
    for (const char* name : names) EXPECT_NE(engine.find(name), nullptr) << name;
    // Per-bus names end in the bus's index, 0 to 3, so bus 2 has "GarageStand2", "GarageBus2Body",
    // "RailStop2" and "BusStats2Speed".
    for (int k = 0; k < 4; ++k) {
        const auto n = std::to_string(k);
        for (const std::string& name : {"GarageStand" + n, "GarageBus" + n, "GarageBus" + n + "Body",
                                        "GarageBus" + n + "Armor", "RailStop" + n, "BusStats" + n,
                                        "BusStats" + n + "Name", "BusStats" + n + "Speed"})
            EXPECT_NE(engine.find(name), nullptr) << name;
    }
}

TEST_F(GarageSceneTest, TheBusesStandInALitShowroomOverTheirReflections) {
    load();
    for (const char* name : {"GarageFloor", "GarageUnderfloor", "GarageBackWall", "GarageCeiling", "GarageLightStrip"})
        EXPECT_NE(engine.find(name), nullptr) << name;
    // The floor and the stands let the mirror images under them show.
    EXPECT_TRUE(find("GarageFloor").get_component<engine::Renderer>()->material()->shader->see_through);
    // One stand speaks for the four here; the loop below looks at lamps and reflections, not at
    // the stands' shaders.
    EXPECT_TRUE(find("GarageStand0").get_component<engine::Renderer>()->material()->shader->see_through);
    for (int k = 0; k < 4; ++k) {
        const auto n = std::to_string(k);
        // A spot lamp over each stand, and each bus's image upside down under it.
        const engine::GameObject& lamp = find("GarageLamp" + std::to_string(k + 2));
        // Lamp numbers run two ahead of the bus index: stand 0 is lit by "GarageLamp2" and stand 3
        // by "GarageLamp5". A lamp added or removed before these in the builder would shift the
        // pairing.
        EXPECT_EQ(lamp.get_component<engine::Light>()->kind, engine::LightKind::spot);
        // Just the x positions are compared, since the stands are told apart along that axis; the
        // lamp's height and depth are free to change.
        EXPECT_NEAR(lamp.transform().position().x, find("GarageStand" + n).transform().position().x, 1e-3f);
        const auto* image = find("GarageBus" + n + "Reflection").get_component<engine::MeshFilter>();
        // The bounds come from the mesh alone, without the object's transform, so the image has to
        // be mirrored in its vertices. Its top may rise at most a centimetre above zero, and the
        // next check wants it to reach more than 2.5 below, which a flattened image would not.
        EXPECT_LT(engine::mesh_bounds(*image->mesh).max.y, 0.01f) << "below the stand's top";
        EXPECT_LT(engine::mesh_bounds(*image->mesh).min.y, -2.5f);
    }
}

// The objects' own flags are read here instead of shown(): under a closed store panel shown()
// would be false whatever the flag says, and a part left switched on would go unnoticed until the
// panel opened.
TEST_F(GarageSceneTest, TheGarageWaitsHiddenUntilItsViewOpens) {
    load();
    EXPECT_FALSE(switched_on("StoreObjects"));
    EXPECT_FALSE(switched_on("StoreElements"));
    EXPECT_FALSE(switched_on("GarageCamera"));
    EXPECT_FALSE(switched_on("GarageDialoguePanel"));
    EXPECT_FALSE(switched_on("NotEnoughPoints"));
    for (int k = 0; k < 4; ++k) EXPECT_FALSE(switched_on("BusStats" + std::to_string(k))) << k;
    EXPECT_TRUE(shown("MainCamera"));
    EXPECT_FALSE(store().isOnce);
}

// Pointers are compared, not names, so each field must refer to the very object in the scene. The
// store controller shares the "MenuManager" object with the menu controller, because that object
// is what the fixture hands to the garage builder.
TEST_F(GarageSceneTest, TheControllerAndTheCamerasAreWired) {
    load();
    EXPECT_EQ(&store().game_object(), &find("MenuManager"));
    EXPECT_EQ(MenuManager::instance->StoreCam.get(), &find("GarageCamera"));
    EXPECT_EQ(MenuManager::instance->StoreElements.get(), &find("StoreElements"));
    EXPECT_EQ(store().StoreObjects.get(), &find("StoreObjects"));
    EXPECT_EQ(store().NextButton.get(), &find("GarageChooseButton"));
    EXPECT_EQ(store().BuyButton.get(), &find("GarageBuyButton"));
    EXPECT_EQ(store()._DialoguePanel.get(), &find("GarageDialoguePanel"));
    EXPECT_EQ(store().Busselection.get(), &find("Busselection"));
    ASSERT_EQ(store().StoreElements.size(), 4u);
    // A bus and its stats panel are paired by position in the list. Reordering one without the
    // other would show the wrong figures beside a bus.
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(store().StoreElements[k]._Element.get(), &find("GarageBus" + std::to_string(k)));
        EXPECT_EQ(store().StoreElements[k]._Properties.get(), &find("BusStats" + std::to_string(k)));
    }
    auto& cam = find("GarageCamera");
    EXPECT_EQ(cam.parent(), nullptr) << "the follow camera stands at the root";
    EXPECT_NE(cam.get_component<engine::Camera>(), nullptr);
    EXPECT_NE(cam.get_component<SmoothCamera2D>(), nullptr);
}

// Prices are held within bounds rather than to exact figures, so they can be tuned as long as the
// pace of earning stays the same.
TEST_F(GarageSceneTest, ACompletedLevelPaysTooLittleForTheFirstBusTwoPayEnoughTenBuyTheLast) {
    load();
    const auto& buses = store().StoreElements;
    EXPECT_EQ(buses[0]._Price, 0.0f);
    // Balance after a number of completed levels: 100 to begin with and 5000 for each. That gives
    // 5100 after one and 10100 after two, so bus 1 must cost more than 5100 and at most 10100; bus
    // 3 must cost more than 45100 (nine levels) and at most 50100 (ten).
    const auto after = [](int levels) { return 100.0f + 5000.0f * static_cast<float>(levels); };
    EXPECT_LT(after(1), buses[1]._Price);
    EXPECT_GE(after(2), buses[1]._Price);
    EXPECT_LT(buses[1]._Price, buses[2]._Price);
    EXPECT_LT(buses[2]._Price, buses[3]._Price);
    EXPECT_LT(after(9), buses[3]._Price);
    EXPECT_GE(after(10), buses[3]._Price);
}

TEST_F(GarageSceneTest, MissingWiringIsReportedNotFollowed) {
    // The builder gets an empty set of links, and its exception has to come out through load_now,
    // so a badly wired scene stops at loading instead of failing later on a null object.
    engine.scenes().set_build_list({{"Menu", [](engine::Engine& e) { scenes::build_garage(e, {}); }}});
    EXPECT_THROW(engine.scenes().load_now("Menu"), scenes::SceneDataError);
}

// Starting from bus 2 instead of 0 tells a camera that reads the saved index from one that simply
// takes the first bus.
TEST_F(GarageSceneTest, OpeningTheGarageShowsItAndAimsTheFollowCameraAtTheBusOnShow) {
    load([](engine::Store& s) { s.set("Ind", 2); });
    open_garage();
    EXPECT_TRUE(shown("StoreObjects"));
    EXPECT_TRUE(shown("StoreElements"));
    EXPECT_TRUE(shown("GarageCamera"));
    EXPECT_FALSE(shown("MainCamera"));
    EXPECT_TRUE(store().isOnce);
    ASSERT_TRUE(SmoothCamera2D::instance);
    EXPECT_EQ(SmoothCamera2D::instance->target.get(), &find("GarageBus2"));
    click("GarageNextButton");
    EXPECT_EQ(SmoothCamera2D::instance->target.get(), &find("GarageBus3"));
    // Calling delay() by hand repeats the aiming step after the index has moved on. The target
    // must stay on bus 3, the one now on show, and not return to bus 2, with which the garage
    // opened.
    store().delay();
    EXPECT_EQ(SmoothCamera2D::instance->target.get(), &find("GarageBus3"));
}

TEST_F(GarageSceneTest, TheFollowCameraFramesTheBusOnShow) {
    load();
    open_garage();
    // Three seconds of game time let the camera's smoothed movement come to rest; measured right
    // after opening, the position would still be on its way.
    run_for(3.0);
    auto& cam = *find("GarageCamera").get_component<engine::Camera>();
    // The bus should sit 55 % across the view and at 0.4 of its height, 14 units in front of the
    // camera. That viewport point is turned back into world space and may miss the bus's position
    // by no more than 0.01.
    const glm::vec3 seen = cam.viewport_to_world_point({0.55f, 0.4f, 14.0f});
    const glm::vec3 bus = find("GarageBus0").transform().position();
    EXPECT_LT(glm::distance(seen, bus), 0.01f);
}

TEST_F(GarageSceneTest, OnlyTheBusOnShowIsInViewEvenOnTheWidestScreen) {
    load();
    open_garage();
    auto& cam = *find("GarageCamera").get_component<engine::Camera>();
    // Set after opening and before the matrices are read, so each projection below uses the 21:9
    // shape.
    cam.aspect = 21.0f / 9.0f;
    // The garage starts at bus 0 because no "Ind" was saved; every later pass moves on by one
    // click and waits for the camera to settle before measuring.
    for (int shown = 0; shown < 4; ++shown) {
        if (shown > 0) click("GarageNextButton");
        run_for(3.0);
        const glm::mat4 view_projection = cam.projection_matrix() * cam.view_matrix();
        for (int other = 0; other < 4; ++other) {
            const glm::vec3 bus = find("GarageBus" + std::to_string(other)).transform().position();
            // A bus reaches about 7 m either way from its middle, whichever way it is turned.
            for (float reach : {-7.0f, 0.0f, 7.0f}) {
                const glm::vec4 clip = view_projection * glm::vec4(bus + glm::vec3(reach, 0.0f, 0.0f), 1.0f);
                // A point counts as in view by its horizontal position alone. The test on w comes
                // first because dividing by a negative w could bring a point behind the camera
                // back into the range from -1 to 1.
                const bool in_view = clip.w > 0.0f && std::abs(clip.x / clip.w) < 1.0f;
                // The bus on show needs just its middle in view, so its ends may run off the
                // screen. For the other buses the middle and both ends must be outside.
                if (other == shown)
                    EXPECT_TRUE(in_view || reach != 0.0f) << "bus " << shown << " on show is out of view";
                else
                    EXPECT_FALSE(in_view) << "bus " << other << " (" << reach << " m) with bus " << shown << " on show";
            }
        }
    }
}

TEST_F(GarageSceneTest, EachBusOnShowLooksAboutAsLongAsTheFirstAndStaysBetweenTheArrows) {
    load();
    open_garage();
    auto& cam = *find("GarageCamera").get_component<engine::Camera>();
    // A phone's 19.5:9, the narrowest the garage is laid out for with its controls at the sides.
    cam.aspect = 19.5f / 9.0f;
    float first = 0.0f;
    for (int shown = 0; shown < 4; ++shown) {
        SCOPED_TRACE("bus " + std::to_string(shown));
        if (shown > 0) click("GarageNextButton");
        run_for(3.0);
        const glm::mat4 view_projection = cam.projection_matrix() * cam.view_matrix();
        const engine::GameObject& body = find("GarageBus" + std::to_string(shown) + "Body");
        // The length comes from each bus's own shape, so buses of different lengths are measured
        // at their real ends.
        const world::BusExtent extent = world::bus_extent(scenes::bus_shape(shown));
        // Both start at the opposite edge of the screen, so the first corner measured replaces
        // them.
        float left = 1.0f, right = 0.0f;
        for (float along : {extent.rear, extent.front})
            for (float side : {-1.25f, 1.25f}) {
                // Four points at a height of 1.5 are projected, the rear and front ends at 1.25 to
                // either side. They go through the body's own transform, so the turn of the bus on
                // its stand counts towards its width on the screen.
                const glm::vec4 clip = view_projection * body.transform().local_to_world() * glm::vec4(side, 1.5f, along, 1.0f);
                // Maps clip space, -1 to 1, onto a fraction of the screen's width: 0.1 becomes
                // 0.55, the place where the bus is centred.
                const float x = (clip.x / clip.w + 1.0f) / 2.0f;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        // The arrows stand a fifth of the width (and a little) to either side of 55 % across.
        EXPECT_GT(left, 0.35f);
        EXPECT_LT(right, 0.75f);
        // Bus 0 sets the measure, so its own ratio is exactly 1. The others may appear from 0.8 to
        // 1.2 times as wide.
        if (shown == 0) first = right - left;
        EXPECT_NEAR((right - left) / first, 1.0f, 0.2f) << "its width on the screen against the first bus's";
    }
}

TEST_F(GarageSceneTest, OpeningTheGarageShowsTheStatsOfTheBusOnShowAlone) {
    load([](engine::Store& s) { s.set("Ind", 2); });
    open_garage();
    // The comparison with k == 2 checks both directions at once: the panel of the bus on show is
    // on and the other three are off.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(switched_on("BusStats" + std::to_string(k)), k == 2) << k;
    EXPECT_EQ(text("GaragePriceText"), "") << "the price still follows the first Next or Previous";
    click("GarageNextButton");
    click("GarageBackButton");
    // Next moved the index to 3 before the garage was closed. Opening it again must show panel 3
    // and switch off panel 2, which was on at the first opening.
    open_garage();
    for (int k = 0; k < 4; ++k) EXPECT_EQ(switched_on("BusStats" + std::to_string(k)), k == 3) << k;
}

TEST_F(GarageSceneTest, TheOpenUpgradeCardTakesThePlaceOfTheBussOwnControls) {
    load();
    open_garage();
    // Asks the layout, at 1280 by 720, whether an object gets a rectangle. This is separate from
    // its active flag: a folded control stays active but has no rectangle.
    auto laid_out = [&](const char* name) {
        return engine::compute_layout(engine, 1280, 720).rect_of(find(name)) != nullptr;
    };
    for (const char* name : {"GarageNextButton", "GarageChooseButton", "BusStats0Name", "BusStats0Speed"})
        EXPECT_TRUE(laid_out(name)) << name;
    EXPECT_FALSE(laid_out("RailView"));
    click("RailUpgradesButton");
    for (const char* name : {"GarageNextButton", "GarageChooseButton", "BusStats0Name", "BusStats0Speed"})
        EXPECT_FALSE(laid_out(name)) << name;
    EXPECT_TRUE(laid_out("RailView"));
    EXPECT_TRUE(laid_out("GarageBackButton"));
    EXPECT_TRUE(shown("GarageNextButton")) << "folded away, not hidden: the game's state is unchanged";
    // The same button closes the card again, and the bus's controls must get their rectangles
    // back.
    click("RailUpgradesButton");
    EXPECT_TRUE(laid_out("GarageNextButton"));
    EXPECT_FALSE(laid_out("RailView"));
}

TEST_F(GarageSceneTest, BackLeavesTheGarageForTheMenuAndPutsTheRailBack) {
    load();
    open_garage();
    // Puts the rail in a used state by hand, with its static index at 2 and the stat bars off, so
    // the checks after Back see a real reset and not values that were never changed.
    lerp_cam_main::i = 2;
    find("RailStatBars").set_active(false);
    click("GarageBackButton");
    EXPECT_TRUE(shown("MenuPanel"));
    EXPECT_FALSE(shown("StorePanel"));
    EXPECT_FALSE(switched_on("StoreObjects"));
    EXPECT_FALSE(switched_on("StoreElements"));
    EXPECT_TRUE(shown("MainCamera"));
    EXPECT_EQ(lerp_cam_main::i, 0);
    EXPECT_TRUE(switched_on("RailStatBars"));
}

TEST_F(GarageSceneTest, TheChosenBusWearsThePaintOfTheSelectedBus) {
    load([](engine::Store& s) { s.set("SelectedPlayer", 2); });
    open_garage();
    auto* body = find("ChosenBusBody").get_component<engine::Renderer>();
    ASSERT_NE(body->material(), nullptr);
    EXPECT_EQ(body->material()->name, "BusPaint2");
    // Compares the material pointers: the chosen bus must use the same material object as model 2,
    // not a copy with an equal name.
    EXPECT_EQ(body->material(), find("GarageBus2Body").get_component<engine::Renderer>()->material())
        << "the paints are shared with the bus models";
}

TEST_F(GarageSceneTest, AnIndexWithoutAPaintWearsBusZerosPaintAndSaysSo) {
    engine.store().set("SelectedPlayer", 9);
    // The capture has to exist before the scene loads, since the message is expected while the
    // scene starts.
    engine::LogCapture log;
    engine.scenes().set_build_list({{"Menu", [](engine::Engine& e) {
                                         auto& bus = e.create_object("Bus");
                                         auto& painter = bus.add_component<busselection>();
                                         // With a single paint the valid indices are 0 to 0, which
                                         // is the range the expected message names. The body
                                         // begins with "Primer", so finding "Red" proves that the
                                         // fallback paint was really put on.
                                         painter.Colors = {engine::make_material("Red")};
                                         auto& body = bus.add_component<engine::Renderer>();
                                         body.materials = {engine::make_material("Primer")};
                                         painter.Body = body;
                                     }}});
    engine.scenes().load_now("Menu");
    engine.frame();
    EXPECT_EQ(find("Bus").get_component<engine::Renderer>()->material()->name, "Red");
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"stored SelectedPlayer 9 names no bus (0..0): bus 0 instead"}));
}

TEST_F(GarageSceneTest, TheCoinReadOutShowsTheStoredBalanceEachTimeItIsShown) {
    load([](engine::Store& s) { s.set("TotalCash", 1234); });
    open_garage();
    find("GarageDialoguePanel").set_active(true);
    EXPECT_EQ(text("GarageDialogueCash"), "1234");
    find("GarageDialoguePanel").set_active(false);
    // The balance changes while the panel is hidden. No frame runs between switching the panel on
    // and reading its text, so the refresh must happen as the object becomes active, not in a
    // later update.
    engine.store().set("TotalCash", 42);
    find("GarageDialoguePanel").set_active(true);
    EXPECT_EQ(text("GarageDialogueCash"), "42");
}

TEST_F(GarageSceneTest, TheBackKeyClosesOnlyTheMessageBox) {
    load();
    open_garage();
    click("GarageWatchVideoButton");
    // The key is pressed before the frame that handles it. That one press may close the message
    // box but must not also act as Back for the garage behind it.
    engine.input().press(engine::Key::escape);
    engine.frame();
    EXPECT_FALSE(switched_on("GarageDialoguePanel"));
    EXPECT_TRUE(shown("StorePanel"));
}

/// How many objects in the tree below `object` (itself included) are called `name`.
int count_named(const engine::GameObject& object, const std::string& name) {
    int n = object.name() == name ? 1 : 0;
    for (std::size_t c = 0; c < object.child_count(); ++c) n += count_named(object.child(c), name);
    return n;
}

TEST_F(GarageSceneTest, InTheRealMenuSceneTheGarageNamesAreUniqueAndItLeadsIntoTheGame) {
    engine.scenes().set_build_list(scenes::build_list());
    engine.scenes().load_now("Menu");
    engine.frame();
    for (const char* name : {"StoreObjects", "StoreElements", "GarageCamera", "CameraRail", "RailCamera",
                             "Busselection", "GarageDialoguePanel", "GarageChooseButton", "GarageBuyButton",
                             "GarageNextButton", "GaragePreviousButton", "GarageBackButton", "NotEnoughPoints",
                             "BusStats0", "GarageBus3"}) {
        // find() gives back one object even if several share a name, so a duplicate would stay
        // hidden from it. Counting through every root's tree brings it to light.
        int n = 0;
        for (std::size_t r = 0; r < engine.root_count(); ++r) n += count_named(engine.root(r), name);
        EXPECT_EQ(n, 1) << name;
    }
    MenuManager::instance->OnclickStore();
    engine.frame();
    click("GarageNextButton");
    EXPECT_EQ(key("Ind"), 1);
    // Goes back from bus 1 to bus 0, the bus that the next click then stores as "SelectedPlayer".
    click("GaragePreviousButton");
    click("GarageChooseButton");
    EXPECT_EQ(key("SelectedPlayer"), 0);
    // Choosing a bus starts the way into the game, which takes game time; four seconds and a few
    // extra frames let the scene change finish before the active scene is checked.
    run_for(4.0);
    engine.run_frames(5);
    EXPECT_EQ(engine.scenes().active_name(), "GamePlay");
}

}  // namespace
}  // namespace busline
