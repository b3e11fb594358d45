#include "src/scenes/garage.hpp"

#include "src/scenes/bus_rig.hpp"
#include "src/scenes/props.hpp"

#include <array>
#include <iterator>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/render/material.hpp"
#include "engine/render/scene_view.hpp"
#include "src/frontend/busselection.hpp"
#include "src/frontend/lerp_cam_main.hpp"
#include "src/frontend/onsuccess.hpp"
#include "src/frontend/smooth_camera_2d.hpp"
#include "src/frontend/store_manager.hpp"
#include "src/scenes/scene_kit.hpp"

namespace busline::scenes {

namespace {

using engine::GameObject;

/// One bus of the catalogue as the garage presents it.
struct BusData {
    const char* name;
    /// Two completed levels buy the first, about ten the last (5000 coins a level, 100 to start).
    float price;
    engine::Color paint;
    /// The stat panel's bars, out of 100.
    float speed, brakes, fuel;
};

constexpr std::array<BusData, 4> catalogue{{
    {"City Hopper", 0.0f, {0.95f, 0.75f, 0.1f, 1.0f}, 40.0f, 50.0f, 60.0f},
    {"Metro Liner", 10000.0f, {0.8f, 0.15f, 0.1f, 1.0f}, 55.0f, 55.0f, 70.0f},
    {"Coach Express", 25000.0f, {0.15f, 0.35f, 0.85f, 1.0f}, 70.0f, 65.0f, 85.0f},
    {"Double Decker", 50000.0f, {0.1f, 0.6f, 0.25f, 1.0f}, 85.0f, 80.0f, 100.0f},
}};

/// The stands stand in a row along +X, facing the camera.
constexpr float stand_spacing = 10.0f;
constexpr float stand_distance = 20.0f;
glm::vec3 stand_position(int k) { return {stand_spacing * static_cast<float>(k), 0.0f, stand_distance}; }

glm::quat yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }
glm::quat pitch_down(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(1, 0, 0)); }

engine::Renderer& model(GameObject& object, engine::MaterialRef material) {
    auto& renderer = object.add_component<engine::Renderer>();
    renderer.materials.push_back(std::move(material));
    return renderer;
}

engine::Slider& bar(GameObject& parent, std::string name, float value) {
    auto& slider = parent.add_child(std::move(name)).add_component<engine::Slider>();
    slider.min_value = 0.0f;
    slider.max_value = 100.0f;
    slider.set_value(value);
    return slider;
}

/// The garage scenery, shown when the garage view opens; with it the bus chosen to drive,
/// parked at the door in its paint.
GameObject& build_scenery(engine::Engine& engine, const std::vector<engine::MaterialRef>& paints, Checks& checks) {
    auto& scenery = engine.create_object("StoreObjects");
    auto& floor = scenery.add_child("GarageFloor");
    floor.transform().local_position = {0.0f, -0.05f, 0.0f};
    floor.transform().local_scale = {40.0f, 0.1f, 40.0f};
    add_mesh(floor, unit_box_mesh(), engine::make_material("GarageFloor"));
    auto& light = scenery.add_child("GarageLight");
    light.transform().local_rotation = pitch_down(50.0f) * yaw(-30.0f);
    light.add_component<engine::Light>();

    auto& chosen = scenery.add_child("ChosenBus");
    chosen.transform().local_position = {-12.0f, 0.0f, stand_distance};
    chosen.transform().local_rotation = yaw(60.0f);
    auto& painter = chosen.add_component<busselection>();
    painter.Colors = paints;
    auto& chosen_body = chosen.add_child("ChosenBusBody");
    add_mesh(chosen_body, bus_mesh(), paints.front());
    painter.Body = *chosen_body.get_component<engine::Renderer>();
    checks.require(painter.Body, "busselection.Body");
    if (painter.Colors.size() != catalogue.size()) checks.fault("busselection.Colors needs one paint per bus");

    scenery.set_active(false);
    return scenery;
}

/// A bus on its stand; its body's first child is the armour indicator of the rail.
GameObject& build_bus(GameObject& group, int k, const engine::MaterialRef& paint) {
    const auto n = std::to_string(k);
    auto& stand = group.add_child("GarageStand" + n);
    stand.transform().local_position = stand_position(k);
    model(stand, engine::make_material("GarageStand"));
    auto& bus = stand.add_child("GarageBus" + n);
    bus.transform().local_position = {0.0f, 0.5f, 0.0f};
    bus.transform().local_rotation = yaw(-35.0f);
    auto& body = bus.add_child("GarageBus" + n + "Body");
    body.add_child("GarageBus" + n + "Armor").set_active(false);
    // Each stand shows its bus's own model: garage index k drives the bus of the same index.
    constexpr world::BusShape shapes[] = {world::BusShape::city, world::BusShape::metro, world::BusShape::coach,
                                          world::BusShape::double_decker};
    add_showroom_bus(body, shapes[static_cast<std::size_t>(k) % std::size(shapes)], paint);
    return bus;
}

/// The bus's stat panel: its name and three bars.
GameObject& build_stat_panel(GameObject& store_panel, int k) {
    const auto n = std::to_string(k);
    const BusData& data = catalogue[static_cast<std::size_t>(k)];
    auto& stats = panel(store_panel, "BusStats" + n, false);
    label(stats, "BusStats" + n + "Name", data.name);
    bar(stats, "BusStats" + n + "Speed", data.speed);
    bar(stats, "BusStats" + n + "Brakes", data.brakes);
    bar(stats, "BusStats" + n + "Fuel", data.fuel);
    return stats;
}

/// The camera rail of the stat view: a corner camera that glides to a close-up of each stand,
/// with upgrade bars kept by rail stop and the armour indicator of the bus there.
lerp_cam_main& build_rail(GameObject& group, GameObject& store_panel, const std::vector<engine::Ref<GameObject>>& buses,
                          Checks& checks) {
    auto& rail_object = group.add_child("CameraRail");
    auto& rail = rail_object.add_component<lerp_cam_main>();
    for (int k = 0; k < static_cast<int>(catalogue.size()); ++k) {
        auto& stop = rail_object.add_child("RailStop" + std::to_string(k));
        stop.transform().local_position = stand_position(k) + glm::vec3(-5.0f, 2.5f, -7.0f);
        stop.transform().local_rotation = yaw(35.0f) * pitch_down(10.0f);
        rail.target.push_back(stop);
    }
    auto& camera_object = rail_object.add_child("RailCamera");
    camera_object.transform().local_position = rail.target.front()->transform().local_position;
    auto& camera = camera_object.add_component<engine::Camera>();
    camera.rect = {0.68f, 0.62f, 0.3f, 0.35f};
    camera.depth = 1.0f;
    // Gliding from the camera's own pose closes in on the stop instead of hovering near a start.
    rail.lerpCam = camera_object;
    rail.initialPos = camera_object;
    rail.horses = buses;

    auto& bars = panel(store_panel, "RailStatBars", true);
    rail.horsePnl.push_back(bars);
    button(bars, "RailPreviousButton", "<", call(rail, &lerp_cam_main::LerpPreviouse));
    button(bars, "RailNextButton", ">", call(rail, &lerp_cam_main::LerpNext));
    button(bars, "RailArmorButton", "Armor", call(rail, &lerp_cam_main::Armor));
    const std::array<std::pair<const char*, const char*>, 3> stats{
        {{"speed", "Speed"}, {"brakes", "Brakes"}, {"fuel", "Fuel"}}};
    for (const auto& [key, title] : stats) {
        auto& upgrade = button(bars, std::string("RailUpgrade") + title, "+",
                               call(rail, &lerp_cam_main::Pluse, std::string(key)));
        bar(upgrade.game_object(), std::string("Rail") + title + "Bar", 50.0f);
        if (!upgrade.game_object().get_component_in_children<engine::Slider>())
            checks.fault(upgrade.game_object().name() + " has no bar to raise");
    }
    auto& notice = label(bars, "NotEnoughPoints", "Not enough points!").game_object();
    notice.set_active(false);
    rail.notCoins = notice;

    checks.require(rail.target, 1, "lerp_cam_main.target");
    checks.require(rail.horsePnl, 1, "lerp_cam_main.horsePnl");
    checks.require(rail.horses, rail.target.size(), "lerp_cam_main.horses");
    checks.require(rail.initialPos, "lerp_cam_main.initialPos");
    checks.require(rail.lerpCam, "lerp_cam_main.lerpCam");
    checks.require(rail.notCoins, "lerp_cam_main.notCoins");
    for (auto& horse : rail.horses)
        if (horse && (horse->child_count() == 0 || horse->child(0).child_count() == 0))
            checks.fault(horse->name() + " has no armour indicator");
    return rail;
}

/// The follow camera of the garage, at the scene root (it must have no parent to leave).
GameObject& build_store_cam(engine::Engine& engine, Checks& checks) {
    auto& cam = engine.create_object("GarageCamera");
    cam.transform().local_position = stand_position(0) + glm::vec3(-1.5f, 5.0f, -14.0f);
    cam.transform().local_rotation = pitch_down(12.0f);
    cam.add_component<engine::Camera>();
    auto& follow = cam.add_component<SmoothCamera2D>();
    // The bus stands 14 m ahead, a little below the middle of the view.
    follow.y = 0.4f;
    follow.z = 14.0f;
    if (!cam.get_component<engine::Camera>()) checks.fault("GarageCamera has no camera");
    cam.set_active(false);
    return cam;
}

void build_controls(GameObject& store_panel, StoreManager& store, lerp_cam_main& rail, Checks& checks) {
    store.TotalCash = label(store_panel, "GarageCashText", "");
    // Leaving the garage also puts the stat view back on its first stop and page.
    auto& back = button(store_panel, "GarageBackButton", "Back", call(store, &StoreManager::BackToMenu));
    back.add_listener(call(rail, &lerp_cam_main::ChangeIndex));
    back.add_listener(call(rail, &lerp_cam_main::ResetPanals));
    // The watch-video control says what it is for and pays the reward; no advert is asked for.
    auto& watch = button(store_panel, "GarageWatchVideoButton", "Watch video for 100 coins",
                         call(store, &StoreManager::AddCashWatchVideo));
    watch.add_listener(call(store, &StoreManager::RewardForWatchVideo));

    auto& selection = store_panel.add_child("Busselection");
    store.Busselection = selection;
    button(selection, "GaragePreviousButton", "<", call(store, &StoreManager::Previous));
    button(selection, "GarageNextButton", ">", call(store, &StoreManager::Next));
    store.BuyButton = button(selection, "GarageBuyButton", "Buy", call(store, &StoreManager::Buy)).game_object();
    store.NextButton = button(selection, "GarageChooseButton", "Drive", call(store, &StoreManager::Buy)).game_object();
    store._PriceText = label(selection, "GaragePriceText", "");
    store.LockImage = gauge(selection, "GarageLockImage", 1.0f);

    // The message text comes first: the message goes into the first text of the box.
    auto& dialogue = panel(store_panel, "GarageDialoguePanel", false);
    store._DialoguePanel = dialogue;
    label(dialogue, "GarageDialogueText", "");
    auto& balance = dialogue.add_child("GarageDialogueCash");
    auto& readout = balance.add_component<Onsuccess>();
    readout.T = balance.add_component<engine::Text>();
    checks.require(readout.T, "Onsuccess.T");
}

void check_store(const StoreManager& store, Checks& checks) {
    checks.require(store.NextButton, "StoreManager.NextButton");
    checks.require(store.BuyButton, "StoreManager.BuyButton");
    checks.require(store.TotalCash, "StoreManager.TotalCash");
    checks.require(store._PriceText, "StoreManager._PriceText");
    checks.require(store.LockImage, "StoreManager.LockImage");
    checks.require(store._DialoguePanel, "StoreManager._DialoguePanel");
    checks.require(store.StoreObjects, "StoreManager.StoreObjects");
    checks.require(store.Busselection, "StoreManager.Busselection");
    if (store.StoreElements.size() != catalogue.size()) checks.fault("StoreManager.StoreElements needs four buses");
    for (const auto& element : store.StoreElements) {
        checks.require(element._Element, "StoreManager.StoreElements._Element");
        checks.require(element._Properties, "StoreManager.StoreElements._Properties");
    }
    if (store._DialoguePanel && !store._DialoguePanel->get_component_in_children<engine::Text>())
        checks.fault("StoreManager._DialoguePanel has no text");
}

}  // namespace

Garage build_garage(engine::Engine& engine, const GarageWiring& wiring) {
    Checks checks("Menu");
    if (!wiring.manager_object || !wiring.store_panel) {
        checks.fault("the garage needs the menu controller's object and the store panel");
        checks.done();
    }
    auto& store = wiring.manager_object->add_component<StoreManager>();

    std::vector<engine::MaterialRef> paints;
    for (std::size_t k = 0; k < catalogue.size(); ++k) {
        auto paint = engine::make_material("BusPaint" + std::to_string(k));
        paint->color = catalogue[k].paint;
        paints.push_back(std::move(paint));
    }
    store.StoreObjects = build_scenery(engine, paints, checks);

    auto& elements = engine.create_object("StoreElements");
    std::vector<engine::Ref<GameObject>> buses;
    for (int k = 0; k < static_cast<int>(catalogue.size()); ++k) {
        GameObject& bus = build_bus(elements, k, paints[static_cast<std::size_t>(k)]);
        buses.push_back(bus);
        store.StoreElements.push_back({catalogue[static_cast<std::size_t>(k)].name,
                                       catalogue[static_cast<std::size_t>(k)].price, bus,
                                       build_stat_panel(*wiring.store_panel, k)});
    }
    lerp_cam_main& rail = build_rail(elements, *wiring.store_panel, buses, checks);
    build_controls(*wiring.store_panel, store, rail, checks);
    GameObject& cam = build_store_cam(engine, checks);
    elements.set_active(false);

    check_store(store, checks);
    checks.done();
    return {&cam, &elements};
}

}  // namespace busline::scenes
