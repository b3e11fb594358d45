#include "src/scenes/garage.hpp"

#include "src/scenes/bus_rig.hpp"
#include "src/scenes/props.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/material.hpp"
#include "src/platform/icons.hpp"
#include "engine/render/scene_view.hpp"
#include "engine/render/ui_viewport.hpp"
#include "src/frontend/busselection.hpp"
#include "src/frontend/lerp_cam_main.hpp"
#include "src/frontend/onsuccess.hpp"
#include "src/frontend/smooth_camera_2d.hpp"
#include "src/frontend/store_manager.hpp"
#include "src/scenes/drawings.hpp"
#include "src/scenes/scene_kit.hpp"
#include "src/scenes/screen_layout.hpp"
#include "src/world/vehicles.hpp"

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

/// The stands stand in a row along +X, facing the camera, far enough apart that the follow
/// camera sees only the bus on show, even on the widest screen.
constexpr float stand_spacing = 40.0f;
constexpr float stand_distance = 20.0f;
glm::vec3 stand_position(int k) { return {stand_spacing * static_cast<float>(k), 0.0f, stand_distance}; }

/// Where the follow camera holds the bus on show: 55 % of the view across (SmoothCamera2D) and
/// 40 % up from the bottom. The garage's controls stand round that point.
constexpr glm::vec2 bus_on_screen{0.55f, 0.6f};
/// The garage camera looks down this many degrees over a view this many degrees high, and holds
/// the bus on show this far ahead of it.
constexpr float camera_pitch = 12.0f, camera_view = 50.0f, camera_distance = 14.0f;
/// How much longer than the others the longest bus may look between the arrows.
constexpr float longest_look = 1.15f;
/// The turntable's height, and how far above it the middle of a bus stands.
constexpr float stand_height = 0.3f;
constexpr float bus_middle_height = 0.7f;
/// The arrows stand a share of the screen's width plus a fixed distance from the bus's middle:
/// at its ends on a wide screen, a little over them on a narrow one, never off the screen.
constexpr float arrow_share = 0.2f;
constexpr float arrow_distance = 75.0f;
constexpr float name_top = 112.0f;
constexpr float price_top = name_top + 56.0f;

/// `size` centred `across` from the bus's middle and `share` of the screen's width, at `height`
/// below the anchor's height share `down`.
GameObject& near_bus(GameObject& widget, float share, float down, glm::vec2 at, glm::vec2 size) {
    const glm::vec2 anchor{bus_on_screen.x + share, down};
    return span(widget, anchor, anchor, at - size / 2.0f, at + size / 2.0f);
}

/// `size` centred across over the bus on show, its top `top` below the screen's.
GameObject& over_bus(GameObject& widget, float top, glm::vec2 size) {
    return near_bus(widget, 0.0f, 0.0f, {0.0f, top + size.y / 2}, size);
}

/// `size` centred on the bus on show's middle.
GameObject& on_bus(GameObject& widget, glm::vec2 size) {
    return near_bus(widget, 0.0f, bus_on_screen.y, {0.0f, 0.0f}, size);
}

glm::quat yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }
glm::quat pitch_down(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(1, 0, 0)); }

/// The way from the garage camera to the bus it holds, in the world.
glm::vec3 line_of_sight() {
    const float below = (1.0f - bus_on_screen.y - 0.5f) * 2.0f * std::tan(glm::radians(camera_view / 2.0f));
    return pitch_down(camera_pitch) * glm::normalize(glm::vec3(0.0f, below, 1.0f));
}

/// The rules leave every stat panel hidden until the first Next or Previous; as the garage
/// opens, the screen shows the one of the bus on show, so its name and stats are there at once.
class StatsShownOnOpening : public engine::Component {
public:
    void on_enable() override { pending_ = true; }
    void update() override {
        if (!pending_) return;
        pending_ = false;
        StoreManager* store = StoreManager::instance.get();
        if (!store || store->Index < 0 || store->Index >= static_cast<int>(store->StoreElements.size())) return;
        for (const auto& element : store->StoreElements)
            if (element._Properties && element._Properties->active_self()) return;
        auto& on_show = store->StoreElements[static_cast<std::size_t>(store->Index)]._Properties;
        if (on_show) on_show->set_active(true);
    }

private:
    bool pending_ = false;
};

/// A stat bar: it shows its value under its label; no finger moves it.
engine::Slider& bar(GameObject& parent, std::string name, std::string caption, float value) {
    auto& object = parent.add_child(std::move(name));
    auto& slider = object.add_component<engine::Slider>();
    slider.min_value = 0.0f;
    slider.max_value = 100.0f;
    slider.set_value(value);
    slider.interactable = false;
    slider.show_value = true;
    style(object.add_component<engine::Text>(), engine::text_small, engine::Text::Align::left);
    object.get_component<engine::Text>()->text = std::move(caption);
    return slider;
}

/// The showroom's hall round the row of stands: how far it reaches past the row's ends, how deep
/// behind the buses its back wall stands, and how high its ceiling hangs.
constexpr float hall_margin = 55.0f, hall_back = 18.0f, hall_height = 13.0f;

/// A glossy surface: dark, see-through enough that the buses' mirror images under it show as
/// reflections.
engine::MaterialRef gloss(const char* name, engine::Color colour) {
    auto material = engine::make_material(name, engine::find_shader("Transparent/Diffuse"));
    material->color = colour;
    return material;
}

/// A box of the hall: `size` big, its middle at `at`.
GameObject& hall_box(GameObject& hall, const std::string& name, glm::vec3 at, glm::vec3 size, engine::MaterialRef look) {
    auto& box = hall.add_child(name);
    box.transform().local_position = at;
    box.transform().local_scale = size;
    add_mesh(box, unit_box_mesh(), std::move(look));
    return box;
}

/// The showroom: a glossy floor over the buses' reflections, the walls with their panels, the
/// ceiling with a lamp over each stand.
void build_hall(GameObject& scenery) {
    const float row = stand_spacing * static_cast<float>(catalogue.size() - 1);
    const float left = -hall_margin, right = row + hall_margin, back = stand_distance + hall_back;
    const float width = right - left, middle = (left + right) / 2;
    hall_box(scenery, "GarageFloor", {middle, -0.05f, stand_distance}, {width, 0.1f, 2 * stand_spacing},
             gloss("GarageFloor", {0.1f, 0.11f, 0.14f, 0.6f}));
    // Under the glass-like floor, dark: nothing but the reflections shows through it.
    hall_box(scenery, "GarageUnderfloor", {middle, -14.0f, stand_distance}, {width, 0.2f, 2 * stand_spacing},
             paint("GarageUnderfloor", {0.05f, 0.05f, 0.06f, 1.0f}));
    const auto walls = paint("GarageWalls", {0.78f, 0.8f, 0.84f, 1.0f});
    const auto panels = paint("GarageWallPanels", {0.62f, 0.65f, 0.7f, 1.0f});
    hall_box(scenery, "GarageBackWall", {middle, hall_height / 2, back}, {width, hall_height, 0.4f}, walls);
    for (float side : {left, right})
        hall_box(scenery, "GarageSideWall", {side, hall_height / 2, stand_distance}, {0.4f, hall_height, 2 * stand_spacing}, walls);
    hall_box(scenery, "GarageCeiling", {middle, hall_height, stand_distance}, {width, 0.3f, 2 * stand_spacing},
             paint("GarageCeiling", {0.9f, 0.9f, 0.92f, 1.0f}));
    // Pilasters along the back wall, a skirting at its foot and a lit strip along its top.
    for (float x = left + 10.0f; x < right; x += 10.0f)
        hall_box(scenery, "GaragePilaster", {x, hall_height / 2, back - 0.3f}, {0.8f, hall_height, 0.3f}, panels);
    hall_box(scenery, "GarageSkirting", {middle, 0.3f, back - 0.25f}, {width, 0.6f, 0.2f}, paint("GarageSkirting", {0.25f, 0.27f, 0.3f, 1.0f}));
    auto strip = paint("GarageLightStrip", {1.0f, 0.97f, 0.9f, 1.0f});
    strip->emission = {0.85f, 0.82f, 0.75f, 1.0f};
    hall_box(scenery, "GarageLightStrip", {middle, hall_height - 1.2f, back - 0.3f}, {width, 0.35f, 0.1f}, strip);

    auto lamp_glow = paint("GarageLamp", {1.0f, 1.0f, 0.95f, 1.0f});
    lamp_glow->emission = {1.0f, 0.97f, 0.9f, 1.0f};
    for (int k = -1; k <= static_cast<int>(catalogue.size()); ++k) {
        const glm::vec3 over = stand_position(k) + glm::vec3(0.0f, hall_height - 0.2f, 0.0f);
        hall_box(scenery, "GarageLampPanel", over, {6.0f, 0.1f, 2.0f}, lamp_glow);
        auto& lamp = scenery.add_child("GarageLamp" + std::to_string(k + 2));
        lamp.transform().local_position = over - glm::vec3(0.0f, 0.3f, 0.0f);
        lamp.transform().local_rotation = pitch_down(90.0f);
        auto& light = lamp.add_component<engine::Light>();
        light.kind = engine::LightKind::spot;
        light.spot_angle = 80.0f;
        light.range = 30.0f;
        light.intensity = 1.6f;
        light.color = {1.0f, 0.96f, 0.9f, 1.0f};
    }
}

/// The garage scenery, shown when the garage view opens: the showroom, and the bus chosen to
/// drive parked at the door in its paint.
GameObject& build_scenery(engine::Engine& engine, const std::vector<engine::MaterialRef>& paints, Checks& checks) {
    auto& scenery = engine.create_object("StoreObjects");
    build_hall(scenery);
    auto& light = scenery.add_child("GarageLight");
    light.transform().local_rotation = pitch_down(50.0f) * yaw(-30.0f);
    light.add_component<engine::Light>().intensity = 0.7f;

    auto& chosen = scenery.add_child("ChosenBus");
    chosen.transform().local_position = {-0.7f * stand_spacing, 0.0f, stand_distance};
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
    static const MeshRef turntable =
        std::make_shared<const engine::MeshData>(engine::make_cylinder(8.0f, stand_height, 48));
    static const engine::MaterialRef stand_paint = gloss("GarageStand", {0.2f, 0.22f, 0.27f, 0.5f});
    add_mesh(stand, turntable, stand_paint);
    // Each stand shows its bus's own model: garage index k drives the bus of the same index.
    const world::BusShape shape = bus_shape(k);
    const world::BusExtent extent = world::bus_extent(shape);
    // The follow camera holds this object's point, in the middle of the bus as it looks (its near
    // end is the larger), so the bus itself is centred where the garage's controls surround it. A
    // longer bus is held further off, so that it looks a little longer than the others and no
    // more: the point stands that much nearer the camera on its line of sight, the bus where it was.
    const float looks = (extent.front - extent.rear) / (world::bus_length * longest_look);
    const float further = camera_distance * std::max(0.0f, looks - 1.0f);
    auto& bus = stand.add_child("GarageBus" + n);
    bus.transform().local_position = glm::vec3{0.0f, stand_height + bus_middle_height, 0.0f} - line_of_sight() * further;
    auto& body = bus.add_child("GarageBus" + n + "Body");
    // The follow camera holds bus 2 at 62 % across rather than 55 % (SmoothCamera2D): it stands
    // that much further left on its stand, so it too looks centred (exactly so at 16:9).
    const float aside = k == 2 ? -1.6f : 0.0f;
    body.transform().local_rotation = yaw(-35.0f);
    body.transform().local_position = line_of_sight() * further + glm::vec3{-1.1f + aside, -bus_middle_height, 0.0f} -
                                      body.transform().local_rotation * glm::vec3(0.0f, 0.0f, (extent.front + extent.rear) / 2.0f);
    body.add_child("GarageBus" + n + "Armor").set_active(false);
    add_showroom_bus(body, shape, paint);
    // Its mirror image under the glossy stand, dimmer: the reflection.
    engine::MeshData mirrored;
    engine::append_mesh(mirrored, world::standing_bus(shape, glm::vec4(1.0f)), glm::scale(glm::mat4(1.0f), {1.0f, -1.0f, 1.0f}),
                        {0.6f, 0.6f, 0.62f, 1.0f});
    auto& reflection = body.add_child("GarageBus" + n + "Reflection");
    add_mesh(reflection, std::make_shared<const engine::MeshData>(std::move(mirrored)), paint);
    return bus;
}

/// The bus's stat panel, shown while it is the bus on show: its name over the bus, with the
/// price under it, and its three labelled bars on a card at the bottom left.
GameObject& build_stat_panel(GameObject& store_panel, int k) {
    const auto n = std::to_string(k);
    const BusData& data = catalogue[static_cast<std::size_t>(k)];
    auto& stats = panel(store_panel, "BusStats" + n, false);
    stats.get_component<engine::Panel>()->background = false;
    fill(stats);
    auto& name = style(label(stats, "BusStats" + n + "Name", data.name), engine::text_title).game_object();
    name.add_component<TextPill>();
    over_bus(name, name_top, {560, 52});
    auto& card = stats.add_child("BusStats" + n + "Card");
    card.add_component<engine::UiCard>();
    pin(card, at::bottom_left, {340, 200}, {margin, margin});
    const std::array<std::pair<const char*, float>, 3> rows{{{"Speed", data.speed}, {"Brakes", data.brakes}, {"Fuel", data.fuel}}};
    for (std::size_t i = 0; i < rows.size(); ++i)
        pin(bar(card, "BusStats" + n + rows[i].first, rows[i].first, rows[i].second).game_object(), at::top,
            {300, 58}, {0, 8 + 62 * static_cast<float>(i)});
    return stats;
}

/// The camera rail of the stat view: a corner camera that glides to a close-up of each stand,
/// with upgrade bars kept by rail stop and the armour indicator of the bus there.
lerp_cam_main& build_rail(GameObject& group, const std::vector<engine::Ref<GameObject>>& buses,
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

    checks.require(rail.target, 1, "lerp_cam_main.target");
    checks.require(rail.horses, rail.target.size(), "lerp_cam_main.horses");
    checks.require(rail.initialPos, "lerp_cam_main.initialPos");
    checks.require(rail.lerpCam, "lerp_cam_main.lerpCam");
    for (auto& horse : rail.horses)
        if (horse && (horse->child_count() == 0 || horse->child(0).child_count() == 0))
            checks.fault(horse->name() + " has no armour indicator");
    return rail;
}

/// The rail's controls: a button under Back that folds out the upgrade card.
FoldOut& build_rail_panel(GameObject& store_panel, lerp_cam_main& rail, Checks& checks) {
    engine::Camera& camera = *rail.lerpCam->get_component<engine::Camera>();
    // The upgrade card folds out to the right of its button: the rail camera's view on its
    // left (the camera draws only while the card is open), the rail's controls on its right.
    auto& bars = panel(store_panel, "RailStatBars", true);
    bars.get_component<engine::Panel>()->background = false;
    pin(bars, at::top_left, {thumb, thumb}, {margin, margin + thumb + 16});
    auto& open = button(bars, "RailUpgradesButton", icons::icon_text(icons::shield), nullptr);
    open.look = engine::Button::Look::plain;
    open.game_object().get_component<engine::Text>()->font_size = 36.0f;
    // Open, it takes the touches on it as a dialog does.
    auto& fold = bars.add_child("RailUpgrades");
    auto& folded = fold.add_component<FoldOut>();
    auto& cover = fold.add_component<engine::Panel>();
    cover.background = false;
    cover.modal = true;
    pin(fold, at::top_left, {680, 420}, {thumb + 16, 0});
    auto& controls = fold.add_child("RailControls");
    span(controls, {0, 0}, {1, 1}, {330, 0}, {0, 0});
    controls.add_component<engine::UiCard>();
    auto& view = fold.add_child("RailView");
    pin(view, at::top_left, {320, 376}, {0, 0});
    view.add_component<engine::Image>().look = engine::Image::Look::outline;
    view.add_component<engine::UiViewport>().camera = camera;
    open.add_listener([fold = engine::Ref<FoldOut>(folded)] {
        if (fold) fold->opened = !fold->opened;
    });
    rail.horsePnl.push_back(bars);
    auto side = [&](const char* name, std::string caption, void (lerp_cam_main::*operation)(), float x) {
        auto& b = button(controls, name, std::move(caption), call(rail, operation));
        b.look = engine::Button::Look::plain;
        pin(b.game_object(), at::top_right, {thumb, thumb}, {20 + x, 20});
    };
    side("RailPreviousButton", icons::icon_text(icons::left), &lerp_cam_main::LerpPreviouse, 2 * (thumb + 12));
    side("RailNextButton", icons::icon_text(icons::right), &lerp_cam_main::LerpNext, thumb + 12);
    side("RailArmorButton", icons::icon_text(icons::shield), &lerp_cam_main::Armor, 0);
    const std::array<std::pair<const char*, const char*>, 3> stats{
        {{"speed", "Speed"}, {"brakes", "Brakes"}, {"fuel", "Fuel"}}};
    float y = 20 + thumb + 16;
    for (const auto& [key, title] : stats) {
        auto& upgrade = button(controls, std::string("RailUpgrade") + title, icons::icon_text(icons::plus),
                               call(rail, &lerp_cam_main::Pluse, std::string(key)));
        pin(upgrade.game_object(), at::top_right, {thumb, thumb}, {20, y});
        // The bar stands to the left of its button, which raises it.
        auto& raised = bar(upgrade.game_object(), std::string("Rail") + title + "Bar", title, 50.0f);
        pin(raised.game_object(), at::left, {200, 72}, {-(200 + 16), 0});
        if (!upgrade.game_object().get_component_in_children<engine::Slider>())
            checks.fault(upgrade.game_object().name() + " has no bar to raise");
        y += thumb + 8;
    }
    auto& notice = style(label(fold, "NotEnoughPoints", "Not enough points!"), engine::text_small).game_object();
    pin(notice, at::bottom_left, {320, 36}, {0, 0});
    notice.set_active(false);
    rail.notCoins = notice;

    checks.require(rail.horsePnl, 1, "lerp_cam_main.horsePnl");
    checks.require(rail.notCoins, "lerp_cam_main.notCoins");
    return folded;
}

/// The follow camera of the garage, at the scene root (it must have no parent to leave).
GameObject& build_store_cam(engine::Engine& engine, Checks& checks) {
    auto& cam = engine.create_object("GarageCamera");
    cam.transform().local_position = stand_position(0) + glm::vec3(-1.5f, 5.0f, -14.0f);
    cam.transform().local_rotation = pitch_down(camera_pitch);
    // A narrow view: the bus on show fills the middle of the screen.
    cam.add_component<engine::Camera>().field_of_view = camera_view;
    auto& follow = cam.add_component<SmoothCamera2D>();
    // The bus stands ahead, a little below the middle of the view.
    follow.y = 1.0f - bus_on_screen.y;
    follow.z = camera_distance;
    if (!cam.get_component<engine::Camera>()) checks.fault("GarageCamera has no camera");
    cam.set_active(false);
    return cam;
}

// The garage round the bus on show in the middle: back top left, the balance top right, the
// bus's name and price over it, the arrows at its sides, its stats bottom left, and where the
// right thumb rests, Buy or Drive with the watch-video offer beside it. Messages show as a toast
// under the price, clear of the controls.
void build_controls(GameObject& store_panel, StoreManager& store, lerp_cam_main& rail, Checks& checks) {
    auto& cash = style(label(store_panel, "GarageCashText", ""), 30.0f);
    cash.game_object().add_component<CoinPill>();
    pin(cash.game_object(), at::top_right, {250, 72}, {margin, margin});
    store.TotalCash = cash;
    // Leaving the garage also puts the stat view back on its first stop and page.
    auto& back = button(store_panel, "GarageBackButton", with_icon(icons::left, "Back"),
                        call(store, &StoreManager::BackToMenu));
    back.look = engine::Button::Look::plain;
    pin(back.game_object(), at::top_left, {200, thumb}, {margin, margin});
    back.add_listener(call(rail, &lerp_cam_main::ChangeIndex));
    back.add_listener(call(rail, &lerp_cam_main::ResetPanals));
    // The watch-video control says what it is for and pays the reward; no advert is asked for.
    auto& watch = button(store_panel, "GarageWatchVideoButton", with_icon(icons::video, "+100 coins"),
                         call(store, &StoreManager::AddCashWatchVideo));
    watch.look = engine::Button::Look::plain;
    watch.game_object().get_component<engine::Text>()->font_size = engine::text_small;
    pin(watch.game_object(), at::bottom_right, {200, 100}, {margin + 220 + 16, margin});
    watch.add_listener(call(store, &StoreManager::RewardForWatchVideo));

    auto& selection = store_panel.add_child("Busselection");
    store.Busselection = selection;
    auto arrow = [&](const char* name, char32_t icon, void (StoreManager::*operation)(), float side) {
        auto& b = button(selection, name, icons::icon_text(icon), call(store, operation));
        b.look = engine::Button::Look::plain;
        b.game_object().get_component<engine::Text>()->font_size = 40.0f;
        near_bus(b.game_object(), side * arrow_share, bus_on_screen.y, {side * arrow_distance, -12.0f}, {thumb, 104});
    };
    arrow("GaragePreviousButton", icons::left, &StoreManager::Previous, -1.0f);
    arrow("GarageNextButton", icons::right, &StoreManager::Next, 1.0f);
    auto action = [&](const char* name, std::string caption) {
        auto& b = button(selection, name, std::move(caption), call(store, &StoreManager::Buy));
        b.game_object().get_component<engine::Text>()->font_size = 32.0f;
        pin(b.game_object(), at::bottom_right, {220, 100}, {margin, margin});
        return &b.game_object();
    };
    store.BuyButton = *action("GarageBuyButton", with_icon(icons::cart, "Buy"));
    store.NextButton = *action("GarageChooseButton", with_icon(icons::play, "Drive"));
    // The price stands under the name of the bus on show (the stat panel's), the free bus has none.
    auto& price = style(label(selection, "GaragePriceText", ""), 30.0f);
    price.game_object().add_component<CoinPill>().hide_when_empty = true;
    over_bus(price.game_object(), price_top, {260, 60});
    store._PriceText = price;
    auto& lock = gauge(selection, "GarageLockImage", 1.0f);
    lock.look = engine::Image::Look::none;
    lock.game_object().add_component<BigLock>();
    on_bus(lock.game_object(), {120, 120});
    store.LockImage = lock;

    // The toast: the message, with the balance it leaves beside it. The message text comes
    // first: the message goes into the first text of the box.
    auto& dialogue = panel(store_panel, "GarageDialoguePanel", false);
    dialogue.get_component<engine::Panel>()->look = engine::Panel::Look::card;
    dialogue.get_component<engine::Panel>()->appear_seconds = appear_seconds;
    over_bus(dialogue, price_top + 60 + 16, {480, 72});
    store._DialoguePanel = dialogue;
    span(style(label(dialogue, "GarageDialogueText", ""), engine::text_body).game_object(), {0, 0}, {1, 1},
         {16, 0}, {-(160 + 16), 0});
    auto& balance = dialogue.add_child("GarageDialogueCash");
    auto& readout = balance.add_component<Onsuccess>();
    readout.T = balance.add_component<engine::Text>();
    style(*readout.T, engine::text_small);
    balance.add_component<CoinPill>();
    pin(balance, at::right, {150, 48}, {12, 0});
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
    lerp_cam_main& rail = build_rail(elements, buses, checks);
    build_controls(*wiring.store_panel, store, rail, checks);
    wiring.store_panel->add_component<StatsShownOnOpening>();
    FoldOut& upgrades = build_rail_panel(*wiring.store_panel, rail, checks);
    // Open, the upgrade card takes the place of the bus's own name, stats and controls.
    store.Busselection->add_component<FoldedAwayBy>(engine::Ref<FoldOut>(upgrades));
    for (auto& element : store.StoreElements)
        element._Properties->add_component<FoldedAwayBy>(engine::Ref<FoldOut>(upgrades));
    GameObject& cam = build_store_cam(engine, checks);
    elements.set_active(false);

    check_store(store, checks);
    checks.done();
    return {&cam, &elements};
}

}  // namespace busline::scenes
