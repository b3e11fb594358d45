#include <algorithm>

#include "engine/anim/animator.hpp"
#include "engine/core/engine.hpp"
#include "engine/render/scene_view.hpp"
#include "engine/render/ui_viewport.hpp"
#include "src/platform/icons.hpp"
#include "engine/ui/theme.hpp"
#include "engine/physics/collider.hpp"
#include "src/ads/ad_manager.hpp"
#include "src/ads/loadingscreen.hpp"
#include "src/cameras/route_map.hpp"
#include "src/frontend/level_selection_demo.hpp"
#include "src/gameplay/game_manager_u.hpp"
#include "src/platform/dashboard.hpp"
#include "src/platform/picture_image.hpp"
#include "src/route/hint_turns.hpp"
#include "src/route/level_faild.hpp"
#include "src/route/mission_sentence.hpp"
#include "src/route/passenger_trigger.hpp"
#include "src/route/ride_count.hpp"
#include "src/route/stop_shade.hpp"
#include "src/scenes/build_list.hpp"
#include "src/scenes/bus_rig.hpp"
#include "src/scenes/camera_rig.hpp"
#include "src/scenes/level_builder.hpp"
#include "src/scenes/level_file.hpp"
#include "src/scenes/overlay_kit.hpp"
#include "src/scenes/route_kit.hpp"
#include "src/scenes/map_marks.hpp"
#include "src/scenes/world_builder.hpp"
#include "src/scenes/world_dressing.hpp"
#include "src/scenes/scene_kit.hpp"
#include "src/scenes/drawings.hpp"
#include "src/scenes/failure_reason.hpp"
#include "src/scenes/screen_layout.hpp"
#include "src/scenes/screen_motion.hpp"

namespace busline::scenes {

namespace {

using engine::GameObject;

using engine::Button;
namespace icon = icons;

/// Opens the watch-video panel with its loading text.
engine::Button& watch_video_button(GameObject& parent, std::string name, GameManagerU& gm) {
    auto& watch = button(parent, std::move(name), with_icon(icon::video, "Watch video"), call(gm, &GameManagerU::watchVideo));
    watch.look = Button::Look::plain;
    watch.add_listener(call(gm, &GameManagerU::WatchVideo1));
    return watch;
}

// The driving screen's left column, top to bottom under the control-mode menu: the speedometer
// with the horn beside it, then the steering. The middle of the screen is the bus's and the
// road's: in the chase view the bus stands there from about 330 to 620 reference pixels down.
constexpr float control_menu_top = 196;
/// The driving screen's touch targets: 48 CSS pixels on the smallest phone held sideways (375
/// high), and 8 between two that do different things.
constexpr float thumb = 94.0f;
constexpr float control_gap = 16.0f;
constexpr float speedometer_top = control_menu_top + thumb + 16;
constexpr float speedometer_size = 150;
// The right column, top to bottom: the minimap with a row of buttons under it, then the engine
// and the gear over the pedals; on a 16:9 phone with a notch it fills the height. The minimap
// stands as high as the day clock does, to be as large as the column leaves it.
constexpr float minimap_size = 170;
constexpr float minimap_top = 16;
constexpr float accelerator_height = 220;
constexpr float brake_height = 126;
/// The steering wheel as large as the column leaves it on a phone whose home bar takes the
/// bottom 40 reference pixels.
constexpr float wheel_size = engine::reference_short_side - 40 - margin - (speedometer_top + speedometer_size + 16);

/// The day clock's lower box ends this far down; the pieces under it keep a gap below it.
constexpr float clock_bottom = 40 + 30;
/// The row of buttons under the minimap.
constexpr float buttons_top = minimap_top + minimap_size + control_gap;
/// The top band between the day clock's boxes and the minimap: the way to go, over the messages.
constexpr float band_left = 240 + control_gap;
constexpr float band_right = margin + minimap_size + control_gap;
constexpr float way_height = 52;
constexpr float messages_top = margin + way_height + control_gap;
/// One message at a time, of two lines on the narrowest screen, fits over the buttons under the
/// minimap, which reach further in than it does; the others wait their turn.
constexpr float message_height = 56;
constexpr float message_spacing = 6;
constexpr int messages_shown = 1;
/// A stop's advert strip, under the day clock: the parking gauge comes under it.
constexpr float ad_strip_top = clock_bottom + control_gap;
constexpr float ad_strip_height = 80;
/// The passengers' readout fits under the bus, between steering and pedals.
constexpr float rides_height = 32;

/// A read-out on a pill of its own over the road, its letters `size` high.
engine::Text& readout_pill(GameObject& parent, const char* name, float size) {
    auto& text = style(label(parent, name, ""), size);
    text.middle = true;
    text.game_object().add_component<engine::Image>().look = engine::Image::Look::solid;
    text.game_object().get_component<engine::Image>()->color = engine::UiTheme{}.backdrop;
    return text;
}

/// A button of the driving screen that shows an icon alone.
engine::Button& icon_button(GameObject& parent, std::string name, char32_t glyph, std::function<void()> operation,
                            Button::Look look = Button::Look::plain) {
    auto& b = button(parent, std::move(name), icon::icon_text(glyph), std::move(operation));
    b.look = look;
    b.game_object().get_component<engine::Text>()->font_size = 36.0f;
    return b;
}

/// Writes "full" on the fuel gauge while the tank is full: the gauge's tint alone says nothing
/// of it, as the tint is the fuel rules'.
class FullTankMark : public engine::Component {
public:
    explicit FullTankMark(engine::Ref<engine::Image> gauge) : gauge_(std::move(gauge)) {}
    void update() override {
        if (!gauge_) return;
        game_object().get_component<engine::Text>()->text = gauge_->fill_amount() >= 0.999f ? "full" : "";
    }

private:
    engine::Ref<engine::Image> gauge_;
};

/// A caption laid over a gauge's bar: what the gauge fills, or its state.
engine::Text& gauge_caption(engine::Image& gauge, const char* name, const char* text) {
    auto& caption = style(label(gauge.game_object(), name, text), 17.0f);
    caption.middle = true;
    fill(caption.game_object());
    return caption;
}

/// Opens while the mode menu's state machine says "onOff".
class ModeMenuFold : public engine::UiFold {
public:
    explicit ModeMenuFold(engine::Ref<engine::Animator> menu) : menu_(std::move(menu)) {}
    bool open() const override { return menu_ && menu_->get_bool("onOff"); }

private:
    engine::Ref<engine::Animator> menu_;
};

// The control-mode menu, top left under the fuel gauge: its button, and the three modes in a row
// beside it that fold out while its state machine's "onOff" is set.
void build_control_menu(GameObject& driving, GameManagerU& gm) {
    auto& menu = driving.add_child("ControlMenu");
    pin(menu, at::top_left, {thumb + 16 + 3 * 104 + 2 * control_gap, thumb}, {margin, control_menu_top});
    auto& animator = menu.add_component<engine::Animator>();
    gm.control = icon_button(menu, "ControlButton", icon::gamepad,
                             call(gm, &GameManagerU::ButtonsControl, std::string("control")));
    pin(gm.control->game_object(), at::left, {thumb, thumb});
    auto& modes = menu.add_child("ControlModes");
    span(modes, {0, 0}, {1, 1}, {thumb + 16, 0}, {0, 0});
    modes.add_component<ModeMenuFold>(engine::Ref<engine::Animator>(animator));
    auto& row = modes.add_component<engine::UiRow>();
    row.item_width = 104;
    row.spacing = control_gap;
    row.align = 0.0f;
    modes.add_component<engine::UiCard>();
    auto mode = [&](const char* name, char32_t glyph, const char* caption, const char* key) {
        auto& b = button(modes, name, icon::icon_text(glyph) + "\n" + caption,
                         call(gm, &GameManagerU::ButtonsControl, std::string(key)));
        b.look = Button::Look::plain;
        b.game_object().get_component<engine::Text>()->font_size = engine::text_small;
    };
    mode("SteerModeButton", icon::settings, "Wheel", "steer");
    mode("ButtonModeButton", icon::more, "Buttons", "button");
    mode("TiltModeButton", icon::phone, "Tilt", "tilt");
}

// The rating dialog: its question over five stars in a row, Thanks or Rate us below.
void build_rating_panel(GameObject& canvas, GameManagerU& gm) {
    auto& rating = panel(canvas, "RateUSPanel", false);
    gm.RateUSPanel = rating;
    auto& card = dialog(rating, {680, 400});
    pin(style(label(card, "RateTitle", "Enjoying Busline? Rate your ride!"), 32.0f).game_object(), at::top, {620, 80},
        {0, 28});
    auto& stars = card.add_child("RateStars");
    pin(stars, at::top, {5 * 96 + 4 * 12, 96}, {0, 130});
    auto& row = stars.add_component<engine::UiRow>();
    row.item_width = 96;
    row.spacing = 12;
    GameManagerU::Object* fills[] = {&gm.Starfill1, &gm.Starfill2, &gm.Starfill3, &gm.Starfill4, &gm.Starfill5};
    void (GameManagerU::*operations[])() = {&GameManagerU::Star1, &GameManagerU::Star2, &GameManagerU::Star3,
                                            &GameManagerU::Star4, &GameManagerU::Star5};
    for (int i = 0; i < 5; ++i) {
        const auto n = std::to_string(i + 1);
        auto& star = icon_button(stars, "StarButton" + n, icon::star_outline, call(gm, operations[i]), Button::Look::clear);
        star.game_object().get_component<engine::Text>()->font_size = 60.0f;
        // A low rating says thanks; a high one offers the store page.
        star.add_listener(call(gm, i < 3 ? &GameManagerU::Thansks : &GameManagerU::RateUs));
        // The filled star lies over the outline, in the accent.
        auto& fill = star.game_object().add_child("Starfill" + n);
        style(fill.add_component<engine::Text>(), 60.0f).text = icon::icon_text(icon::star);
        fill.get_component<engine::Text>()->color = engine::UiTheme{}.accent;
        fill.set_active(false);
        *fills[i] = fill;
    }
    auto& thanks = button(card, "ThanksButton", "Thanks", call(gm, &GameManagerU::ThanksFtn));
    pin(thanks.game_object(), at::bottom, {300, 96}, {0, 36});
    gm.ThanksBtn = thanks.game_object();
    auto& rate = button(card, "RateUsButton", with_icon(icon::thumbs_up, "Rate us"), call(gm, &GameManagerU::RateFtn));
    pin(rate.game_object(), at::bottom, {300, 96}, {0, 36});
    gm.RateUsBtn = rate.game_object();
    gm.RateUsBtn->set_active(false);
}

/// The vehicle's own controls, where the thumbs rest on a phone held in landscape: pedals at the
/// bottom right, steering at the bottom left (buttons, or the drawn wheel in wheel mode).
Dashboard& build_dashboard(GameObject& driving) {
    auto& dash = driving.add_component<Dashboard>();
    auto& accelerator = button(driving, "AcceleratorButton", icon::icon_text(icon::accelerate) + "\nGo", nullptr);
    pin(accelerator.game_object(), at::bottom_right, {120, accelerator_height}, {margin, margin});
    dash.accelerator = accelerator;
    accelerator.follows_finger = true;
    accelerator.add_listener(call(dash, &Dashboard::accelerator_tapped));
    auto& brake = button(driving, "BrakeButton", icon::icon_text(icon::brake) + "\nBrake", nullptr);
    brake.look = Button::Look::plain;
    pin(brake.game_object(), at::bottom_right, {120, brake_height}, {margin + 120 + 16, margin});
    dash.brake = brake;
    brake.follows_finger = true;
    auto& left = icon_button(driving, "SteerLeftButton", icon::left, nullptr);
    pin(left.game_object(), at::bottom_left, {130, 150}, {margin, margin});
    dash.steer_left = left;
    auto& right = icon_button(driving, "SteerRightButton", icon::right, nullptr);
    pin(right.game_object(), at::bottom_left, {130, 150}, {margin + 130 + 16, margin});
    dash.steer_right = right;
    auto& wheel = driving.add_child("SteeringWheel");
    pin(wheel, at::bottom_left, {wheel_size, wheel_size}, {margin, margin});
    wheel.add_component<engine::Image>().look = engine::Image::Look::none;
    wheel.add_component<SteeringWheelPicture>();
    dash.wheel = wheel.add_component<engine::Draggable>();
    // Every level starts in button mode; the dashboard, which starts a frame after the driving
    // screen is first shown, would otherwise leave the wheel up beside the buttons for that frame.
    wheel.set_active(false);
    return dash;
}

// The driving screen, laid out around the day clock's two boxes in the top-left corner:
// - top left, under the clock: the level number, the fuel gauge, the control-mode menu;
// - left, under the menu: the speedometer with the horn beside it; bottom left: steering;
// - top middle: the way's readout, the message area under it, and the parking gauge under that
//   above the bus's roof; bottom middle, under the bus, the passengers;
// - top right: the minimap with nothing over it, and under it pause, camera and map;
// - bottom right: the pedals, with the gear over the brake and the engine over the accelerator;
// - the middle, from the road ahead down to the bus's rear wheels, stays clear.
void build_driving_panel(GameObject& canvas, GameManagerU& gm) {
    auto& driving = panel(canvas, "GamePlayPanel", false);
    // The driving screen lies over the road, not on a background.
    driving.get_component<engine::Panel>()->background = false;
    gm.GamePlayPanel = driving;

    gm.LevelNmbr = style(label(driving, "LevelNumber", ""), 30.0f, engine::Text::Align::right, true);
    gm.LevelNmbr->game_object().add_component<LevelBadge>();
    pin(gm.LevelNmbr->game_object(), at::top_left, {180, 48}, {margin, clock_bottom + control_gap});
    gm.fuelImage = gauge(driving, "FuelGauge", 1.0f);
    gm.fuelImage->game_object().add_component<FuelGaugeFrame>();
    // On a pill of its own: over the gauge's light fill the word alone would not read.
    auto& full_mark = gauge_caption(*gm.fuelImage, "FuelFullMark", "").game_object();
    full_mark.add_component<FullTankMark>(gm.fuelImage);
    full_mark.add_component<TextPill>();
    pin(gm.fuelImage->game_object(), at::top_left, {176, 22}, {margin + 40, 156});
    // The refuel points keep the spare gauge equal to the fuel gauge; one gauge is shown.
    gm.tempfuelimage = gauge(driving, "SpareFuelGauge", 1.0f);
    gm.tempfuelimage->look = engine::Image::Look::none;
    build_control_menu(driving, gm);

    auto& map_frame = driving.add_child("MinimapFrame");
    pin(map_frame, at::top_right, {minimap_size, minimap_size}, {margin, minimap_top});
    map_frame.add_component<engine::Image>().look = engine::Image::Look::outline;
    map_frame.add_component<engine::UiViewport>();
    float x = margin;
    auto top_right = [&](GameObject& widget) {
        pin(widget, at::top_right, {thumb, thumb}, {x, buttons_top});
        x += thumb + control_gap;
    };
    top_right(icon_button(driving, "PauseButton", icon::pause, call(gm, &GameManagerU::OnClickPause)).game_object());
    gm.CameraButtons = {icon_button(driving, "CameraButton1", icon::camera, nullptr).game_object(),
                        icon_button(driving, "CameraButton2", icon::camera, nullptr).game_object()};
    // One of the two camera buttons shows, by the bus: they share a place.
    top_right(*gm.CameraButtons[0]);
    x -= thumb + control_gap;
    top_right(*gm.CameraButtons[1]);
    // The map view pauses with the driving screen cleared and the world barely moving.
    top_right(icon_button(driving, "MapButton", icon::map, call(gm, &GameManagerU::pausee)).game_object());
    // The way to go at the top, where a driver looks up for it: the next turn with its arrow, or
    // the metres to the stop; the passengers at the bottom middle, under the bus, where they are
    // seen to board (the route guide writes both, the count from the one beside it).
    auto& way = readout_pill(driving, "RouteReadout", engine::text_body);
    span(way.game_object(), {0, 0}, {1, 0}, {band_left, margin}, {-band_right, margin + way_height});
    auto& rides = readout_pill(driving, "RideReadout", 20.0f);
    rides.game_object().add_component<RideCount>();
    pin(rides.game_object(), at::bottom, {224, rides_height}, {0, margin});

    // Engine over the accelerator, the gear over the brake. A thumb at the top of Go must not
    // stop the engine: that gap is wider.
    // The engine and gear buttons show their pictures, which the vehicle's dashboard switches.
    gm.engineOnOff = {"engine_on", "engine_off", "engine_starting"};
    gm.GareChangeSprite = {"gear_forward", "gear_reverse"};
    auto pictured = [&](const char* name, const std::string& picture) -> engine::Button& {
        auto& b = button(driving, name, "", nullptr);
        b.look = Button::Look::plain;
        auto& image = b.game_object().add_component<PictureImage>();
        image.sprite = picture;
        image.look = engine::Image::Look::none;
        return b;
    };
    gm.engineButton = pictured("EngineButton", gm.engineOnOff[0]);
    gm.engineButton->game_object().add_component<EngineSwitchPicture>();
    pin(gm.engineButton->game_object(), at::bottom_right, {120, thumb},
        {margin, margin + accelerator_height + 2 * control_gap});
    // One gear control, as tall as two thumbs: the gate shows which gear is in, a tap changes it.
    gm.gareButton = pictured("GearButton", gm.GareChangeSprite[0]);
    gm.gareButton->game_object().add_component<GearGate>();
    pin(gm.gareButton->game_object(), at::bottom_right, {120, 2 * thumb + control_gap},
        {margin + 120 + 16, margin + brake_height + control_gap});
    // One horn a control mode, one shown at a time, all in one place beside the speedometer.
    for (const char* name : {"HornButtonSteer", "HornButtonButtons", "HornButtonTilt"}) {
        auto& horn = icon_button(driving, name, icon::horn, nullptr);
        pin(horn.game_object(), at::top_left, {thumb, thumb},
            {margin + speedometer_size + 16, speedometer_top + speedometer_size - thumb});
        gm.HornButtons.push_back(horn.game_object());
    }
    auto& speedometer = driving.add_child("Speedometer");
    pin(speedometer, at::top_left, {speedometer_size, speedometer_size}, {margin, speedometer_top});
    speedometer.add_component<Speedometer>();

    gm.InteriorImage = driving.add_child("InteriorImage");
    gm.MapImg = driving.add_child("MapImage");
    auto& dash = build_dashboard(driving);
    for (auto& camera : gm.CameraButtons) dash.camera_buttons.push_back(camera->get_component<engine::Button>());
    for (auto& horn : gm.HornButtons) dash.horn_buttons.push_back(horn->get_component<engine::Button>());
    dash.pause_button = driving.find_child("PauseButton")->get_component<engine::Button>();
    // The engine and gear buttons are the vehicle's, as its pedals are.
    dash.engine_button = gm.engineButton;
    dash.gear_button = gm.gareButton;
    gm.engineButton->add_listener(call(dash, &Dashboard::switch_engine));
    gm.gareButton->add_listener(call(dash, &Dashboard::change_gear));
    // The reverse control is the gear button: putting reverse in, by it or the down key, is
    // the reverse the game records.
    dash.on_reverse = call(gm, &GameManagerU::SetGearValuetoReverse);
    dash.engine_pictures = gm.engineOnOff;
    dash.gear_pictures = gm.GareChangeSprite;
}

/// The one message area at the top middle, under the way's readout, between the level's gauges
/// and the minimap: the hints and notices shown stack in it, the newest shown; older ones come
/// back as the newer ones go.
GameObject& build_message_area(GameObject& canvas) {
    auto& area = canvas.add_child("MessageArea");
    constexpr float height = messages_shown * message_height + (messages_shown - 1) * message_spacing;
    static_assert(messages_top + height + control_gap <= buttons_top);
    span(area, {0, 0}, {1, 0}, {band_left, messages_top}, {-band_right, messages_top + height});
    auto& stack = area.add_component<engine::UiStack>();
    stack.item_height = message_height;
    stack.spacing = message_spacing;
    return area;
}

/// A message of the message area, hidden until its time comes.
GameObject& message(GameObject& area, const char* name, const std::string& text) {
    auto& t = style(label(area, name, text), engine::text_small);
    t.game_object().add_component<engine::Image>().look = engine::Image::Look::solid;
    t.game_object().get_component<engine::Image>()->color = engine::UiTheme{}.backdrop;
    t.game_object().set_active(false);
    return t.game_object();
}

/// The notices and the parking gauge of the road-rule zones, on the driving screen.
struct ZoneNotices {
    GameObject* speed_limit;
    GameObject* over_speed;
    GameObject* refuel_done;
    GameObject* enough_fuel;
    engine::Image* parking;
};

ZoneNotices build_zone_notices(GameManagerU& gm, GameObject& area) {
    auto& driving = *gm.GamePlayPanel;
    gm.RefuelText = message(area, "RefuelText", with_icon(icon::fuel, "Low fuel! Find a refuel point."));
    gm.WatchToRefuelReminder = message(area, "WatchToRefuelReminder", with_icon(icon::video, "Watch a video to refuel"));
    auto& parking = gauge(driving, "ParkingGauge", 0.0f);
    parking.color = engine::UiTheme{}.accent;
    // Under the message area and the stop's advert strip, over the sky: clear of the bus, its
    // door and the walkers, which the chase view swings round to at a stop; narrow enough to pass
    // between the buttons on the right of a 4:3 screen.
    pin(parking.game_object(), at::top, {150, 24}, {0, ad_strip_top + ad_strip_height + control_gap});
    gauge_caption(parking, "ParkingLabel", "Park");
    driving.add_component<ShownWhileFilling>(engine::Ref<engine::Image>(parking));
    auto& speed_limit = message(area, "SpeedLimitText", with_icon(icon::warning, "Speed limit 80 km/h"));
    // A fine reads as one at a glance, and so does a full tank: each on a colour of its own.
    auto& over_speed = message(area, "OverSpeedText", with_icon(icon::warning, "Over speed! Fined 500 coins"));
    over_speed.get_component<engine::Image>()->color = {0.62f, 0.09f, 0.08f, 0.92f};
    auto& refuelled = message(area, "RefuelCompleted", with_icon(icon::check, "Refuel complete"));
    refuelled.get_component<engine::Image>()->color = {0.07f, 0.40f, 0.20f, 0.92f};
    return {&speed_limit, &over_speed, &refuelled,
            &message(area, "Enoughfueling", with_icon(icon::fuel, "You have enough fuel")), &parking};
}

/// A button of an end-of-level panel's bottom row, x from the card's middle.
void end_row(engine::Button& b, float x, Button::Look look) {
    b.look = look;
    pin(b.game_object(), at::bottom, {220, 96}, {x, 30});
}

// The engine reminder: start the engine, then drive.
void build_engine_panel(GameObject& canvas, GameManagerU& gm) {
    auto& engine_panel = panel(canvas, "EnginePanel", false);
    gm.enginePanel = engine_panel;
    auto& engine_card = dialog(engine_panel, {640, 320});
    const std::string hint = with_icon(icon::power, "The engine is running. Hold Go to drive to the station.");
    pin(style(label(engine_card, "EngineHint", hint), engine::text_body).game_object(), at::top, {560, 120}, {0, 40});
    pin(button(engine_card, "EngineOKButton", "OK", call(gm, &GameManagerU::OnClickOKk)).game_object(), at::bottom,
        {260, 96}, {0, 36});
}

// Paused: resume, home, restart and the video offer in a column.
void build_pause_panel(GameObject& canvas, GameManagerU& gm) {
    auto& pause = panel(canvas, "PausePanel", false);
    gm.PausePanel = pause;
    auto& pause_card = dialog(pause, {560, 520});
    pin(style(label(pause_card, "PauseTitle", with_icon(icon::pause, "Paused")), engine::text_title).game_object(),
        at::top, {480, 70}, {0, 24});
    auto pause_button = [&](engine::Button& b, float y) {
        pin(b.game_object(), at::top, {400, 88}, {0, y});
        return &b;
    };
    pause_button(button(pause_card, "ResumeButton", with_icon(icon::play, "Resume"), call(gm, &GameManagerU::OnClickResume)), 110);
    pause_button(button(pause_card, "PauseHomeButton", with_icon(icon::home, "Home"), call(gm, &GameManagerU::OnClickHome)), 210)
        ->look = Button::Look::plain;
    pause_button(button(pause_card, "PauseRestartButton", with_icon(icon::restart, "Restart"),
                        call(gm, &GameManagerU::OnClickRestart)),
                 310)
        ->look = Button::Look::plain;
    pause_button(watch_video_button(pause_card, "PauseWatchVideoButton", gm), 410);
}

// The briefing: the level's number and its mission, OK below the text.
void build_briefing_panel(GameObject& canvas, GameManagerU& gm) {
    auto& briefing = panel(canvas, "LevelDescriptionPanel", false);
    gm.levelDescriptionPanel = briefing;
    auto& briefing_card = dialog(briefing, {760, 460});
    pin(style(label(briefing_card, "BriefingTitle", with_icon(icon::bus, "Level " + std::to_string(current_level()))),
              engine::text_title)
            .game_object(),
        at::top, {680, 70}, {0, 28});
    pin(button(briefing_card, "OKButton", with_icon(icon::check, "OK"), call(gm, &GameManagerU::OnClickOK)).game_object(),
        at::bottom, {300, 96}, {0, 32});
}

// Complete: the title, the reward counting up, home, restart and next below.
void build_complete_panel(GameObject& canvas, GameManagerU& gm) {
    auto& complete = panel(canvas, "LevelCompletePanel", false);
    gm.levelCompletePanel = complete;
    auto& complete_card = dialog(complete, {760, 440});
    pin(style(label(complete_card, "CompleteTitle", with_icon(icon::trophy, "Level complete")), engine::text_title)
            .game_object(),
        at::top, {680, 70}, {0, 28});
    auto& reward = style(label(complete_card, "CompleteReward", ""), 40.0f);
    reward.color = engine::UiTheme{}.accent;
    reward.game_object().add_component<CountUp>(5000, "+", " coins");
    pin(reward.game_object(), at::top, {600, 70}, {0, 110});
    // What the player did: passengers, time and fines, under the reward.
    auto& summary = style(label(complete_card, "CompleteSummary", ""), engine::text_body);
    summary.game_object().add_component<RideSummary>().ride =
        gm.GamePlayPanel->find_child("RideReadout")->get_component<RideCount>();
    pin(summary.game_object(), at::top, {680, 100}, {0, 190});
    end_row(button(complete_card, "CompleteHomeButton", with_icon(icon::home, "Home"), call(gm, &GameManagerU::OnClickHome)),
            -236, Button::Look::plain);
    end_row(button(complete_card, "CompleteRestartButton", with_icon(icon::restart, "Restart"),
                   call(gm, &GameManagerU::OnClickRestart)),
            0, Button::Look::plain);
    end_row(button(complete_card, "NextButton", "Next  " + icon::icon_text(icon::right), call(gm, &GameManagerU::OnClickNext)),
            236, Button::Look::accent);
}

// Failed: the title and the reason, the skip offer in the middle, the way out below it.
void build_failed_panel(GameObject& canvas, GameManagerU& gm) {
    auto& failed = panel(canvas, "LevelFailedPanel", false);
    gm.levelFailedPanel = failed;
    auto& failed_card = dialog(failed, {800, 460});
    pin(style(label(failed_card, "FailedTitle", with_icon(icon::warning, "Level failed")), engine::text_title).game_object(),
        at::top, {720, 70}, {0, 24});
    auto& why = style(label(failed_card, "FailedReason", ""), engine::text_body);
    why.game_object().add_component<FailureReasonText>();
    pin(why.game_object(), at::top, {700, 60}, {0, 100});
    // The unlock acts at once; the rewarded video is shown beside it, whatever comes of it.
    auto& skip = button(failed_card, "SkipLevelButton", with_icon(icon::video, "Skip level"), call_ads(&AdManager::ShowVideoReward));
    pin(skip.game_object(), at::top, {360, 88}, {0, 230});
    skip.add_listener(call(gm, &GameManagerU::MoveOnWatchVideoToUnlockLvl));
    end_row(button(failed_card, "FailedHomeButton", with_icon(icon::home, "Home"), call(gm, &GameManagerU::OnClickHome)),
            -236, Button::Look::plain);
    auto& watch = watch_video_button(failed_card, "WatchVideoButton", gm);
    end_row(watch, 0, Button::Look::plain);
    gm.watchVideoBtn = watch.game_object();
    end_row(button(failed_card, "FailedRestartButton", with_icon(icon::restart, "Restart"),
                   call(gm, &GameManagerU::OnClickRestart)),
            236, Button::Look::accent);
}

// The cover between this scene and the next.
void build_delayed_loading(GameObject& canvas, GameManagerU& gm) {
    auto& cover = panel(canvas, "DelayedLoading", false);
    loading_cover(cover, "DelayedLoadingText", "Loading...");
    // The next scene comes 4 s after the cover; should it not, the cover still clears at 5 s.
    cover.add_component<Loadingscreen>();
    gm.DelayedLoading = cover;
}

// Loading: the read-out and its spinner, advert icons after a long wait.
void build_loading_panel(GameObject& canvas, GameManagerU& gm) {
    auto& loading = panel(canvas, "LoadingPanel", false);
    gm.loadingPanel = loading;
    cover_screen(loading, engine::Panel::Look::sheet);
    auto& loading_text = style(label(loading, "LoadingPanelText", "Loading..."), engine::text_body).game_object();
    pin(loading_text, at::centre, {600, 60}, {0, 60});
    auto& spinner = loading.add_child("LoadingSpinner");
    spinner.add_component<PictureImage>().sprite = "spinner";
    spinner.get_component<PictureImage>()->look = engine::Image::Look::none;
    spinner.add_component<PictureIcon>().size = 56.0f;
    pin(spinner, at::centre, {96, 96}, {0, -40});
    // A wait this long gets advert icons in place of the loading read-out.
    auto& icons = advert_icons(loading, "LoadingAdIcons", 3);
    pin(icons, at::centre, {3 * 250 + 2 * 24, 210});
    icons.add_component<engine::UiRow>().spacing = 24;
    add_icon_swap(loading, icons, loading_text, spinner);
}

// The watch-video panel: its loading texts and the way back.
void build_watch_video_panel(GameObject& canvas, GameManagerU& gm) {
    auto& video = panel(canvas, "WatchVideoPanel", false);
    gm.WatchVideoPanel = video;
    auto& video_card = dialog(video, {600, 340});
    gm.loading_text = style(label(video_card, "LoadingText", ""), engine::text_title);
    pin(gm.loading_text->game_object(), at::top, {520, 70}, {0, 50});
    gm.loadingVideotextToNext = style(label(video_card, "LoadingTextToNext", ""), engine::text_body);
    pin(gm.loadingVideotextToNext->game_object(), at::top, {520, 50}, {0, 130});
    auto& back = button(video_card, "VideoBackButton", with_icon(icon::left, "Back"), call(gm, &GameManagerU::OnClickResume));
    back.look = Button::Look::plain;
    pin(back.game_object(), at::bottom, {280, 96}, {0, 32});
}

// The panels over the driving screen; later ones draw above earlier ones.
void build_panels(GameObject& canvas, GameManagerU& gm) {
    build_engine_panel(canvas, gm);
    build_pause_panel(canvas, gm);
    build_briefing_panel(canvas, gm);
    build_complete_panel(canvas, gm);
    build_failed_panel(canvas, gm);
    build_delayed_loading(canvas, gm);
    build_loading_panel(canvas, gm);
    build_watch_video_panel(canvas, gm);
}

// Mission texts by level range: 2-3, 4-6, 7-8, 9-10, 11-14, 15-18, 19-20.
constexpr const char* mission_texts[] = {
    "Pick up the passengers at the station and bring them to the stand.",
    "Passengers are waiting in town. Mind the traffic on the way.",
    "Take the motorway: keep under the speed limit and pay the toll.",
    "A long route today. Watch your fuel and refuel on the way.",
    "Busy streets: stop for pedestrians and keep to the limits.",
    "Countryside run: the road is narrow and the stations far apart.",
    "The last routes: every rule at once. Good luck, driver!",
};

/// The levels file the scene is built from; one that cannot be loaded is a fault of the scene data.
const LevelFile& levels_file(const Options& options) {
    if (options.levels) return *options.levels;
    const LevelFileLoad& loaded = default_level_file();
    if (!loaded.file) throw SceneDataError("GamePlay scene data cannot be loaded: " + loaded.error);
    return *loaded.file;
}

TollBarriers build_level_data(engine::Engine& engine, GameManagerU& gm, const LevelFile& file,
                              const RoadWiring& wiring) {
    const BuiltLevels built = build_levels(engine, file, current_level(), wiring);
    gm.levelsdata = *built.levels_data;
    gm.playerPositions = *built.spawn_points;
    return built.barriers;
}

void build_hints(GameObject& area, GameManagerU& gm) {
    // The first hint writes the mission out itself; the others say it as the screen shows it.
    const std::string hints[] = {"", "Steer with  " + icon::icon_text(icon::left) + "  " + icon::icon_text(icon::right),
                                 with_icon(icon::fuel, "Keep an eye on the fuel gauge"),
                                 HintTurns::route_text("station")};
    for (int i = 0; i < 4; ++i) {
        auto& hint = message(area, ("Hint" + std::to_string(i)).c_str(), hints[i]);
        // Shown or not by the level's set-up, as the scene data has them: all shown.
        hint.set_active(true);
        gm.Des.push_back(hint);
    }
    gm.Des[0]->add_component<Des>();
    // Once driving, one at a time.
    auto& turns = area.add_component<HintTurns>();
    for (auto& hint : gm.Des) turns.hints.emplace_back(hint);
    turns.route_hint = gm.Des[3];
}

// The mission texts of the briefing, between its title and its OK button.
void build_mission_texts(GameManagerU& gm) {
    auto& card = *gm.levelDescriptionPanel->find_child("LevelDescriptionPanelCard");
    for (int i = 0; i < 7; ++i) {
        auto& text = style(label(card, "MissionText" + std::to_string(i), mission_texts[i]), 30.0f);
        pin(text.game_object(), at::top, {660, 104}, {0, 116});
        text.game_object().set_active(false);
        gm.MissionTexts.push_back(text.game_object());
    }
}

/// What a level asks, from its route: how many stops, and the road rules met on the way.
std::string route_summary(const Level& level) {
    const std::size_t stations = level.stations.size();
    std::string text = stations == 1 ? "1 station" : std::to_string(stations) + " stations";
    text += level.stand ? ", then the stand" : ": the station ends the run";
    const std::pair<const char*, const char*> rules[] = {{"tollplaza", "a toll"},       {"speedcheck", "a speed camera"},
                                                          {"refuelpoint", "a fuel stop"}, {"speedLimit", "a speed limit"}};
    for (const auto& [tag, words] : rules)
        if (std::any_of(level.zones.begin(), level.zones.end(), [tag = tag](const RouteFeature& z) { return z.tag == tag; }))
            text += std::string(" · ") + words;
    return text;
}

// Under the mission: what the route holds, and in level 1 the controls of the mode it starts in
// (every level starts on the buttons), with the buttons' own icons.
void build_briefing_route(GameManagerU& gm, const Level& level) {
    auto& card = *gm.levelDescriptionPanel->find_child("LevelDescriptionPanelCard");
    std::string text = with_icon(icon::flag, route_summary(level));
    float top = 230;
    if (level.number == 1) {
        text = with_icon(icon::flag, "Drive to the station and pick up the passengers.") + "\n" +
               icon::icon_text(icon::left) + " " + icon::icon_text(icon::right) + " steer  ·  " +
               icon::icon_text(icon::accelerate) + " Go: hold to drive  ·  " + icon::icon_text(icon::brake) + " Brake";
        top = 120;
    }
    auto& route = style(label(card, "BriefingRoute", text), engine::text_body);
    pin(route.game_object(), at::top, {700, 100}, {0, top});
}

// One bus per garage index, at the depot; all hidden until the scene start shows the chosen one.
void build_buses(engine::Engine& engine, GameManagerU& gm, const Placement& depot, GameObject& warning,
                 const ZoneNotices& notices, const TollBarriers& barriers) {
    auto& buses = engine.create_object("Buses");
    for (const char* name : {"BUS", "bus1", "bus2", "bus3"}) {
        auto& bus = buses.add_child(name);
        bus.set_tag("Player");
        bus.transform().local_position = depot.position;
        bus.transform().local_rotation = glm::angleAxis(glm::radians(depot.yaw), glm::vec3(0, 1, 0));
        add_bus_body(bus);
        auto& zones = bus.add_component<PassengerTrigger>();
        zones.warmingPanel = warning;
        zones.TollPlaza = barriers.first;
        zones.TollPlaza2 = barriers.second;
        zones.SpeedLimitText = notices.speed_limit;
        zones.OverSpeedText = notices.over_speed;
        zones.RefuelCompleted = notices.refuel_done;
        zones.Enoughfueling = notices.enough_fuel;
        zones.ParkingImage = notices.parking;
        bus.add_component<level_Faild>().Level_Faild_Panel = gm.levelFailedPanel;
        bus.add_component<FailureCause>();
        add_proximity_volume(bus);
        add_bus_marker(bus);
        add_bus_cameras(bus);
        bus.set_active(false);
        gm.BusesToEnable.push_back(bus);
    }
}

/// The Map button's map: a camera over the whole screen, off until the button opens it beside
/// the pause panel's card, which puts it away again as it goes.
void build_route_map(engine::Engine& engine, GameManagerU& gm) {
    auto& lens = engine.create_object("RouteMapCamera").add_component<engine::Camera>();
    lens.depth = 2.0f;  // over the bus's camera and the minimap
    lens.culling_mask = map_layer | plan_layer;
    lens.lit_by_lamps = false;
    lens.plan_view = true;
    lens.set_enabled(false);
    auto& map = gm.PausePanel->add_component<RouteMap>();
    map.lens = lens;
    map.card = gm.PausePanel->find_child("PausePanelCard");
    map.messages = engine.find("Canvas/MessageArea");
    gm.GamePlayPanel->find_child("MapButton")->get_component<engine::Button>()->add_listener(
        [map = engine::Ref<RouteMap>(map)] {
            if (map) map->open();
        });
}

GameObject& build_warning(GameObject& canvas, GameManagerU& gm) {
    auto& warning = panel(canvas, "WarningPanel", false);
    auto& card = dialog(warning, {600, 300});
    pin(style(label(card, "WarningText", with_icon(icon::warning, "Mind the road rules!")), 32.0f).game_object(), at::top,
        {540, 110}, {0, 36});
    pin(button(card, "WarningOKButton", "OK", call(gm, &GameManagerU::OnClickOKk)).game_object(), at::bottom, {260, 96},
        {0, 32});
    return warning;
}

void check(const GameManagerU& gm) {
    Checks c("GamePlay");
    c.require(gm.GamePlayPanel, "GamePlayPanel");
    c.require(gm.PausePanel, "PausePanel");
    c.require(gm.WatchVideoPanel, "WatchVideoPanel");
    c.require(gm.levelCompletePanel, "levelCompletePanel");
    c.require(gm.levelFailedPanel, "levelFailedPanel");
    c.require(gm.loadingPanel, "loadingPanel");
    c.require(gm.InteriorImage, "InteriorImage");
    c.require(gm.triggercube, "triggercube");
    c.require(gm.enginePanel, "enginePanel");
    c.require(gm.HornButtons, 3, "HornButtons");
    c.require(gm.LevelNmbr, "LevelNmbr");
    c.require(gm.loading_text, "loading_text");
    c.require(gm.loadingVideotextToNext, "loadingVideotextToNext");
    c.require(gm.levelsdata, "levelsdata");
    c.require(gm.playerPositions, "playerPositions");
    c.require(gm.MissionTexts, 7, "MissionTexts");
    c.require(gm.Des, 4, "Des");
    c.require(gm.BusesToEnable, 4, "BusesToEnable");
    c.require(gm.CameraButtons, 2, "CameraButtons");
    c.require(gm.fuelImage, "fuelImage");
    c.require(gm.RefuelText, "RefuelText");
    c.require(gm.WatchToRefuelReminder, "WatchToRefuelReminder");
    c.require(gm.RateUSPanel, "RateUSPanel");
    c.require(std::vector{gm.Starfill1, gm.Starfill2, gm.Starfill3, gm.Starfill4, gm.Starfill5}, 5, "Starfill1-5");
    c.require(gm.ThanksBtn, "ThanksBtn");
    c.require(gm.RateUsBtn, "RateUsBtn");
    c.require(gm.DelayedLoading, "DelayedLoading");
    c.require(gm.control, "control");
    if (gm.control && !gm.control->game_object().parent()->get_component<engine::Animator>())
        c.fault("the control button's parent needs the mode menu's state machine");
    if (gm.levelsdata && gm.levelsdata->child_count() != 20) c.fault("levelsdata needs 20 level groups");
    if (gm.playerPositions && gm.playerPositions->child_count() < 15) c.fault("playerPositions needs 15 spawn points");
    c.done();
}

}  // namespace

void build_gameplay_scene(engine::Engine& engine, const Options& options) {
    if (!LevelSelectionDemo::instance) LevelSelectionDemo::publish_without_menu(options.level_without_menu);
    const LevelFile& file = levels_file(options);

    add_ad_manager(engine);
    auto& manager = engine.create_object("GameManager");
    auto& gm = manager.add_component<GameManagerU>();
    manager.add_component<engine::Collider>().is_trigger = true;
    manager.add_component<FailureCause>();

    // Back to front: the driving screen, its messages, the fade view and its advert icons, then
    // the panels and dialogs, which come above every fade and advert.
    auto& canvas = engine.create_object("Canvas");
    build_driving_panel(canvas, gm);
    add_camera_followers(engine, *gm.CameraButtons[0], *gm.CameraButtons[1]);
    if (auto* minimap = engine.find("MinimapCamera/MinimapLens"))
        gm.GamePlayPanel->find_child("MinimapFrame")->get_component<engine::UiViewport>()->camera =
            minimap->get_component<engine::Camera>();
    auto& messages = build_message_area(canvas);
    build_hints(messages, gm);
    auto* dashboard = gm.GamePlayPanel->get_component<Dashboard>();
    dashboard->engine_hint = message(messages, "EngineOffHint", with_icon(icon::power, "Start the engine"));
    dashboard->blocked_ahead_text = with_icon(icon::warning, "Something is in the way: put R in to back off");
    dashboard->blocked_behind_text = with_icon(icon::warning, "Something is behind the bus: put D in to drive off");
    dashboard->blocked_hint =
        engine::Ref<engine::Text>(message(messages, "BlockedHint", dashboard->blocked_ahead_text).get_component<engine::Text>());
    // The stops' fade view shades the screen rather than hiding it: the player sees the
    // passengers come and go, and it deepens only as they vanish or appear.
    auto& fade = panel(canvas, "FadeView", false);
    cover_screen(fade, engine::Panel::Look::sheet);
    fade.get_component<engine::Panel>()->background = false;
    fade.add_component<StopShade>();
    // Each fade flashes two advert icons for its first 3 s: a low strip near the top, under the
    // day clock's boxes, over the sky, clear of the bus, its door and the walkers.
    auto& fade_icons = advert_icons(fade, "FadeAdIcons", 2);
    pin(fade_icons, at::top, {2 * 320 + 16, ad_strip_height}, {0, ad_strip_top});
    fade_icons.add_component<engine::UiRow>().spacing = 16;
    add_brief_icons(fade, fade_icons);
    build_panels(canvas, gm);
    build_rating_panel(canvas, gm);
    build_mission_texts(gm);
    const Level& level = file.level(current_level()) ? *file.level(current_level()) : file.levels.front();
    build_briefing_route(gm, level);
    const WorldDressing world = dress_world(engine, environment_for_level(current_level(), file), options.start_time_of_day);
    auto* readout = gm.GamePlayPanel->find_child("RouteReadout")->get_component<engine::Text>();
    auto* rides = gm.GamePlayPanel->find_child("RideReadout")->get_component<engine::Text>();
    const TollBarriers barriers = build_level_data(engine, gm, file, RoadWiring{&fade, readout, rides});
    build_world(engine, file, level, world);
    const ZoneNotices notices = build_zone_notices(gm, messages);

    auto& cube = engine.create_object("TriggerCube");
    cube.set_active(false);
    gm.triggercube = cube;

    build_route_map(engine, gm);
    auto& warning = build_warning(canvas, gm);
    // The video panel comes over the driving screen: no warning or rating stays on top of it.
    add_popup_sweep(*gm.WatchVideoPanel, {&warning, gm.RateUSPanel.get()});
    build_buses(engine, gm, file.depot, warning, notices, barriers);
    check(gm);
}

}  // namespace busline::scenes
