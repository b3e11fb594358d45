// What a scenario does to the program: start it, restart it, touch it, let time pass, move the bus,
// and hand it contacts and advert events.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>

#include "apps/sim/autopilot.hpp"
#include "apps/sim/camera_sight.hpp"
#include "apps/sim/guide_sight.hpp"
#include "apps/sim/steps.hpp"
#include "apps/sim/ui_dump.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/scene_view.hpp"
#include "src/frontend/level_selection_demo.hpp"
#include "src/gameplay/game_manager_u.hpp"
#include "src/platform/house_ads.hpp"
#include "src/platform/physics_bus.hpp"
#include "src/platform/scripted_bus.hpp"
#include "src/scenes/route_plan.hpp"
#include "src/scenes/scene_kit.hpp"

namespace busline::sim {

namespace {

void start(Run& r, const Args& a) {
    if (r.started) return r.fail("the game is already running; 'restart' first");
    auto& scenes = r.engine->scenes();
    char* end = nullptr;
    long index = std::strtol(a[0].c_str(), &end, 10);
    if (*end != '\0' || a[0].empty()) index = scenes.index_of(a[0]);
    if (index < 0 || index >= static_cast<long>(scenes.scene_count()))
        return r.fail("no scene '" + a[0] + "' in the build list");
    r.started = true;
    try {
        scenes.load_now(static_cast<int>(index));
    } catch (const scenes::SceneDataError& e) {
        r.started = false;
        return r.fail(e.what());
    }
    r.loads = 0;
    r.frame();
}

void restart(Run& r, const Args&) {
    r.trace("restart");
    r.shut_down();
    r.boot();
}

void store_set(Run& r, const Args& a) { r.store->set(a[0], whole(a[1])); }

void click(Run& r, const Args& a) {
    auto* b = r.component<engine::Button>(a[0], "button");
    if (!b) return;
    r.trace("> click " + a[0]);
    if (b->click()) return;
    r.fail("'" + a[0] + "' cannot be clicked: " +
           (!b->game_object().active_in_scene() ? "it is hidden" : "it is not interactable"));
}

/// A finger down and up at a point of the screen, through the same pointer input as the
/// window's and the page's fingers: whatever is on top there takes it, or nothing does.
void tap(Run& r, const Args& a) {
    if (!r.running()) return;
    r.pointer->set_layout(r.screen_layout());
    const auto px = r.screen_point(a[0], a[1]);
    if (!px) return;
    const engine::GameObject* hit = r.pointer->top_at(*px);
    r.trace("> tap " + a[0] + " " + a[1] + (hit ? " on " + hit->name() : std::string(" on nothing")));
    r.pointer->press(0, *px);
    r.pointer->release(0, *px);
}

/// A finger pressed at one point, moved to another a step each frame for drag_frames
/// frames, and lifted there, on the layout of each frame as it comes.
void drag(Run& r, const Args& a) {
    if (!r.running()) return;
    constexpr int drag_frames = 10;
    r.pointer->set_layout(r.screen_layout());
    const auto from = r.screen_point(a[0], a[1]), to = r.screen_point(a[2], a[3]);
    if (!from || !to) return;
    const engine::GameObject* hit = r.pointer->top_at(*from);
    r.trace("> drag " + a[0] + " " + a[1] + " to " + a[2] + " " + a[3] +
            (hit ? " from " + hit->name() : std::string(" from nothing")));
    r.pointer->press(0, *from);
    for (int step = 1; step <= drag_frames && r.running(); ++step) {
        r.frame();
        r.pointer->set_layout(r.screen_layout());
        r.pointer->move(0, glm::mix(*from, *to, static_cast<float>(step) / drag_frames));
    }
    r.pointer->release(0, *to);
}

/// Writes what this frame shows to a file, as JSON (apps/sim/ui_dump.hpp).
void dump_ui(Run& r, const Args& a) {
    if (!r.running()) return;
    std::ofstream file(a[0], std::ios::trunc);
    file << sim::dump_ui(*r.engine, r.screen_layout(), measuring_font()) << '\n';
    if (!file) r.fail("cannot write the dump to " + a[0]);
}

void key_back(Run& r, const Args&) {
    if (!r.running()) return;
    r.trace("> key back");
    r.engine->input().press(engine::Key::escape);
    r.frame();
}

void wait_game(Run& r, const Args& a) {
    if (!r.running()) return;
    const double target = r.engine->clock().time() + number(a[0]);
    for (long n = 0; r.engine->clock().time() < target - 1e-9; ++n) {
        // Give up as soon as the clock, at its present factor, could not get there in time.
        const double remaining = target - r.engine->clock().time();
        const double per_frame = r.engine->clock().time_scale() * engine::Engine::default_frame_time;
        if (per_frame <= 0.0 || remaining / per_frame > double(max_step_frames - n))
            return r.fail("the game clock would not advance " + number_text(remaining) + " s more within " +
                          std::to_string(max_step_frames) + " frames (clock factor " +
                          number_text(r.engine->clock().time_scale()) + ")");
        r.frame();
    }
}

void wait_real(Run& r, const Args& a) {
    if (!r.running()) return;
    // Headless frames take a fixed real time, so the wait is a known number of frames.
    const double target = r.engine->clock().unscaled_time() + number(a[0]);
    for (long n = 0; r.engine->clock().unscaled_time() < target - 1e-9; ++n) {
        if (n == max_step_frames)
            return r.fail("real time would not advance " + a[0] + " s within " + std::to_string(max_step_frames) +
                          " frames");
        r.frame();
    }
}

void wait_frames(Run& r, const Args& a) {
    if (!r.running()) return;
    for (int n = whole(a[0]); n > 0; --n) r.frame();
}

void bus_speed(Run& r, const Args& a) {
    if (!r.running()) return;
    auto* bus = r.engine->find_with_tag("Player");
    const auto kmh = static_cast<float>(number(a[0]));
    if (auto* driven = bus ? bus->get_component<PhysicsBus>() : nullptr) return driven->hold_speed_kmh(kmh);
    auto* scripted = bus ? bus->get_component<ScriptedBus>() : nullptr;
    if (!scripted) return r.fail("no bus tagged \"Player\" is shown");
    scripted->set_speed_kmh(kmh);
}

void bus_to(Run& r, const Args& a) {
    auto* target = r.object(a[0]);
    if (!target) return;
    auto* bus = r.engine->find_with_tag("Player");
    if (!bus) return r.fail("no bus tagged \"Player\" is shown");
    r.trace("> bus to " + a[0]);
    // The bus stays on its wheels: only where it stands on the ground changes.
    glm::vec3 where = target->transform().position();
    where.y = bus->transform().position().y;
    bus->transform().set_position(where);
}

/// Whether the screen's camera sees the bus: in view, nothing solid before it.
bool bus_in_sight(Run& r, const engine::GameObject& bus) {
    const engine::Camera* camera = screen_camera(*r.engine);
    const float aspect = float(r.options.screen_width) / float(r.options.screen_height);
    return camera && sight_blocked(*r.engine, *camera, bus, aspect).empty();
}

/// Lets the autopilot drive the level's route until the level ends or `limit` game seconds
/// pass, and reports how it went, with the frames in which the screen's camera did not see the
/// bus; anything but a completed level with the bus in sight throughout is a miss. Like a wait it
/// gives up as soon as the clock, at its present factor, could not reach the limit within
/// the frames a step may play (a paused or frozen game).
void drive(Run& r, double limit) {
    if (!r.running()) return;
    auto& gm = GameManagerU::instance;
    auto* bus = r.engine->find_with_tag("Player");
    auto* driven = bus ? bus->get_component<PhysicsBus>() : nullptr;
    if (!gm || !driven) return r.fail("the autopilot needs the gameplay scene with a bus tagged \"Player\" shown");
    const int level = current_level();
    auto* route = level >= 1 && level <= 20 ? gm->levelsdata->child(level - 1).find_child("Route") : nullptr;
    auto* plan = route ? route->get_component<RoutePlan>() : nullptr;
    if (!plan) return r.fail("level " + std::to_string(level) + " has no route to follow");
    r.trace("> autopilot");
    engine::Ref<Autopilot> pilot(&bus->add_component<Autopilot>());
    pilot->route = plan;

    const double began = r.engine->clock().time();
    const auto wall_began = std::chrono::steady_clock::now();
    TurnAnnouncements turns;
    std::string outcome;
    long blocked = 0;
    for (long n = 0; outcome.empty(); ++n) {
        const double remaining = limit - (r.engine->clock().time() - began);
        const double per_frame = r.engine->clock().time_scale() * engine::Engine::default_frame_time;
        if (per_frame <= 0.0 || remaining / per_frame > double(max_step_frames - n)) {
            outcome = "timed out (the game clock stands at factor " + number_text(r.engine->clock().time_scale()) +
                      ")";
            break;
        }
        r.frame();
        turns.frame(*r.engine, float(r.options.screen_width) / float(r.options.screen_height));
        if (GameManagerU::instance && pilot && !bus_in_sight(r, *bus)) ++blocked;
        if (!GameManagerU::instance || !pilot) outcome = "left the gameplay scene";
        else if (gm->levelCompletePanel->active_in_scene() || gm->RateUSPanel->active_in_scene()) outcome = "completed";
        else if (gm->levelFailedPanel->active_in_scene())
            outcome = "failed (" + (!pilot->hazard().empty() ? pilot->hazard()
                                    : gm->fuelImage->fill_amount() <= 0.0f ? std::string("out of fuel")
                                                                           : std::string("unknown")) + ")";
        else if (r.engine->clock().time() - began > limit) outcome = "timed out";
    }
    const double game = r.engine->clock().time() - began;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_began).count();
    char report[240];
    std::snprintf(report, sizeof report,
                  "level %d: %s after %.1f s of game time (%.0f m driven, %.0fx real time), camera blocked %ld frames, "
                  "turns unannounced %d",
                  level, outcome.c_str(), game, pilot ? pilot->progress() : 0.0f, wall > 0.0 ? game / wall : 0.0,
                  blocked, turns.unannounced());
    r.out << report << '\n';
    if (pilot) pilot->set_enabled(false);
    if (outcome != "completed" || blocked > 0 || turns.unannounced() > 0) r.fail(report);
}

void autopilot(Run& r, const Args&) { drive(r, 600.0); }

void autopilot_for(Run& r, const Args& a) { drive(r, number(a[0])); }

void contact(Run& r, const Args& a) {
    auto* first = r.component<engine::Collider>(a[1], "collider");
    auto* second = first ? r.component<engine::Collider>(a[2], "collider") : nullptr;
    if (!second) return;
    r.trace("> contact " + a[0] + " " + a[1] + " " + a[2]);
    auto phase = a[0] == "enter" ? engine::ContactPhase::enter
                 : a[0] == "stay" ? engine::ContactPhase::stay
                                  : engine::ContactPhase::exit;
    engine::deliver_contact(phase, *first, *second);
}

/// An event of the advert service with any code, handed at once to the handler the game
/// registered for that kind (none registered: the event is dropped, as the service drops it).
void advert(Run& r, const Args& a) {
    auto* service = dynamic_cast<HouseAdService*>(&advert_service());
    if (!service) return r.fail("the advert service in use takes no events from scenarios");
    r.trace("> advert " + a[0] + " " + a[1]);
    const auto kind = a[0] == "banner"         ? HouseAdService::Kind::banner
                      : a[0] == "interstitial" ? HouseAdService::Kind::interstitial
                                               : HouseAdService::Kind::rewarded;
    const int code = whole(a[1]);
    service->deliver(kind, code, code == ad_event::error ? AdError{AdError::no_fill, "no advert to show"} : AdError{});
}

}  // namespace

StepRows action_steps() {
    return {
        {"start <scene>", start},
        {"restart", restart},
        {"store <key> <int>", store_set},
        {"click <object>", click},
        {"tap <x> <y>", tap},
        {"drag <x> <y> <x> <y>", drag},
        {"key back", key_back},
        {"dump ui <file>", dump_ui},
        {"wait <seconds>", wait_game},
        {"wait real <seconds>", wait_real},
        {"wait frames <frames>", wait_frames},
        {"bus speed <kmh>", bus_speed},
        {"bus to <object>", bus_to},
        {"autopilot", autopilot},
        {"autopilot <seconds>", autopilot_for},
        {"contact <phase> <object> <object>", contact},
        {"advert banner|interstitial|rewarded <int>", advert},
    };
}

}  // namespace busline::sim
