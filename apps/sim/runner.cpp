#include "apps/sim/runner.hpp"

#include <cmath>
#include <fstream>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <algorithm>
#include <chrono>
#include <ostream>
#include <sstream>

#include <regex>

#include "engine/anim/animator.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/wav_writer.hpp"
#include "engine/core/euler_angles.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/scene_view.hpp"
#include "engine/store/sqlite_store.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/font.hpp"
#include "engine/ui/pointer_input.hpp"
#include "engine/ui/widgets.hpp"
#include "apps/sim/autopilot.hpp"
#include "apps/sim/ui_dump.hpp"
#include "apps/sim/measures.hpp"
#include "src/frontend/level_selection_demo.hpp"
#include "src/gameplay/game_manager_u.hpp"
#include "src/platform/advert_service.hpp"
#include "src/platform/house_ads.hpp"
#include "src/platform/links.hpp"
#include "src/platform/physics_bus.hpp"
#include "src/platform/picture_image.hpp"
#include "src/platform/scripted_bus.hpp"
#include "src/platform/vehicle_controller.hpp"
#include "src/scenes/route_plan.hpp"
#include "src/scenes/scene_kit.hpp"

namespace busline::sim {

namespace {

/// The real store, counting the game's explicit writes to storage so scenarios can check them.
class CountingStore : public engine::Store {
public:
    explicit CountingStore(std::unique_ptr<engine::Store> inner) : inner_(std::move(inner)) {}
    bool has(std::string_view key) const override { return inner_->has(key); }
    int get(std::string_view key) const override { return inner_->get(key); }
    void set(std::string_view key, int value) override { inner_->set(key, value); }
    void save() override {
        ++saves_;
        inner_->save();
    }
    bool keeps_values() const override { return inner_->keeps_values(); }
    bool written_elsewhere() const override { return inner_->written_elsewhere(); }
    int saves() const { return saves_; }

private:
    std::unique_ptr<engine::Store> inner_;
    int saves_ = 0;
};

static_assert(max_step_seconds / engine::Engine::default_frame_time < double(max_step_frames),
              "the longest wait must fit into the frames a step may play");

/// The font texts are measured with, read once for every run.
const engine::Font& measuring_font() {
    static const engine::Font font = [] {
        engine::Font f;
        f.load(engine::Font::default_path());
        f.load_icons(engine::Font::default_icon_path());
        return f;
    }();
    return font;
}

std::string number_text(double v) {
    std::ostringstream s;
    s << v + 0.0;  // no "-0"
    return s.str();
}

/// The values of checked placeholders (see scenario.hpp): read once the parser accepted them.
double number(const std::string& word) { return std::strtod(word.c_str(), nullptr); }
int whole(const std::string& word) { return static_cast<int>(std::strtol(word.c_str(), nullptr, 10)); }

std::string colour_text(const engine::Color& c) {
    return number_text(c.r) + " " + number_text(c.g) + " " + number_text(c.b) + " " + number_text(c.a);
}

std::string vector_text(const glm::vec3& v) {
    return number_text(v.x) + " " + number_text(v.y) + " " + number_text(v.z);
}

bool close_to(double actual, double expected) {
    return std::fabs(actual - expected) <= 1e-6 + 1e-6 * std::fabs(expected);
}

}  // namespace

struct Runner::Impl {
    using Args = std::vector<std::string>;
    using Handler = void (Impl::*)(const Args&);

    RunOptions options;
    std::ostream& out;
    std::filesystem::path data_dir;
    bool own_data_dir = false;
    std::unique_ptr<engine::Engine> engine;
    /// The fingers of `tap`, on the layout of the screen as it is when the tap comes.
    std::unique_ptr<engine::PointerInput> pointer;
    CountingStore* store = nullptr;
    std::vector<std::string> log_lines;
    int log_sink = 0;
    int loads = 0;
    bool started = false;
    const Scenario* scenario = nullptr;
    int line = 0;
    int failures = 0;
    int expectations = 0;
    /// The mix written with --audio-out as it is made: stereo at mix_rate, across restarts.
    static constexpr int mix_rate = 44100;
    engine::WavWriter mix;
    std::string mix_error;
    double mix_due = 0.0;

    Impl(RunOptions o, std::ostream& os) : options(std::move(o)), out(os) {
        data_dir = options.data_dir;
        if (data_dir.empty()) {
            std::string pattern = (std::filesystem::temp_directory_path() / "busline-sim-XXXXXX").string();
            if (char* made = mkdtemp(pattern.data())) data_dir = made;
            own_data_dir = true;
        }
        log_sink = engine::add_log_sink([this](std::string_view l) {
            log_lines.emplace_back(l);
            trace("log: " + std::string(l));
        });
        boot();
    }

    ~Impl() {
        shut_down();
        engine::remove_log_sink(log_sink);
        std::error_code ignored;
        if (own_data_dir) std::filesystem::remove_all(data_dir, ignored);
    }

    // --- the program -----------------------------------------------------------------------

    void boot() {
        scenes::reset_program_state();
        // Headless: links are written down, never handed to the desktop's opener.
        record_platform_requests(true);
        if (options.ad_fill) set_ad_service_config({AdServiceConfig::from_environment().app_key, *options.ad_fill});
        engine = std::make_unique<engine::Engine>();
        // Heard by nobody: the loopback device mixes only when the runner asks it to.
        engine->audio().open_loopback(mix_rate);
        pointer = std::make_unique<engine::PointerInput>();
        engine->random().seed(options.seed);
        auto owned = std::make_unique<CountingStore>(engine::SqliteStore::open(data_dir / "prefs.db"));
        store = owned.get();
        engine->set_store(std::move(owned));
        engine->scenes().set_build_list(options.build_list.empty() ? scenes::build_list(options.scenes)
                                                                   : options.build_list);
        engine->scenes().set_loaded_observer([this](const std::string& name) {
            ++loads;
            trace("scene " + name);
        });
        engine->set_activation_observer([this](engine::GameObject& o, bool shown) {
            if (o.get_component<engine::Panel>()) trace(std::string(shown ? "shown " : "hidden ") + o.name());
        });
        started = false;
    }

    void shut_down() {
        pointer.reset();
        engine.reset();
        store = nullptr;
        scenes::reset_program_state();
    }

    void trace(const std::string& what) {
        if (!options.trace) return;
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "[%9.3f] ", engine ? engine->clock().time() : 0.0);
        out << stamp << what << '\n';
    }

    void fail(const std::string& message) {
        ++failures;
        out << scenario->file << ':' << line << ": " << message << '\n';
    }

    bool running() {
        if (started) return true;
        fail("no scene has been started yet (use 'start SCENE' first)");
        return false;
    }

    engine::GameObject* object(const std::string& name) {
        if (!running()) return nullptr;
        if (auto* o = engine->find(name)) return o;
        fail("no object named '" + name + "'");
        return nullptr;
    }

    template <class T>
    T* component(const std::string& name, const char* what) {
        auto* o = object(name);
        if (!o) return nullptr;
        if (auto* c = o->get_component<T>()) return c;
        fail("'" + name + "' has no " + what);
        return nullptr;
    }

    /// Counts an expectation and reports it when it does not hold.
    void expect(bool holds, const std::string& message) {
        ++expectations;
        if (!holds) fail(message);
    }

    void frame() {
        engine->frame();
        if (options.audio_out.empty()) return;
        // Each frame's share of the mix, carrying the fraction of a sample over.
        mix_due += engine::Engine::default_frame_time * mix_rate;
        const int frames = static_cast<int>(mix_due);
        mix_due -= frames;
        if (!mix.is_open() && mix_error.empty()) mix_error = mix.open(options.audio_out.string(), mix_rate);
        mix.write(engine->audio().render(frames));
    }

    void write_mix() {
        if (options.audio_out.empty()) return;
        if (std::string error = mix_error.empty() ? mix.close() : mix_error; !error.empty()) fail(error);
    }

    // --- steps -----------------------------------------------------------------------------

    void start(const Args& a) {
        if (started) return fail("the game is already running; 'restart' first");
        auto& scenes = engine->scenes();
        char* end = nullptr;
        long index = std::strtol(a[0].c_str(), &end, 10);
        if (*end != '\0' || a[0].empty()) index = scenes.index_of(a[0]);
        if (index < 0 || index >= static_cast<long>(scenes.scene_count()))
            return fail("no scene '" + a[0] + "' in the build list");
        started = true;
        try {
            scenes.load_now(static_cast<int>(index));
        } catch (const scenes::SceneDataError& e) {
            started = false;
            return fail(e.what());
        }
        loads = 0;
        frame();
    }

    void restart(const Args&) {
        trace("restart");
        shut_down();
        boot();
    }

    void store_set(const Args& a) { store->set(a[0], whole(a[1])); }

    void click(const Args& a) {
        auto* b = component<engine::Button>(a[0], "button");
        if (!b) return;
        trace("> click " + a[0]);
        if (b->click()) return;
        fail("'" + a[0] + "' cannot be clicked: " +
             (!b->game_object().active_in_scene() ? "it is hidden" : "it is not interactable"));
    }

    /// A finger down and up at a point of the screen, through the same pointer input as the
    /// window's and the page's fingers: whatever is on top there takes it, or nothing does.
    void tap(const Args& a) {
        if (!running()) return;
        pointer->set_layout(screen_layout());
        const auto px = screen_point(a[0], a[1]);
        if (!px) return;
        const engine::GameObject* hit = pointer->top_at(*px);
        trace("> tap " + a[0] + " " + a[1] + (hit ? " on " + hit->name() : std::string(" on nothing")));
        pointer->press(0, *px);
        pointer->release(0, *px);
    }

    /// A finger pressed at one point, moved to another a step each frame for drag_frames
    /// frames, and lifted there, on the layout of each frame as it comes.
    void drag(const Args& a) {
        if (!running()) return;
        constexpr int drag_frames = 10;
        pointer->set_layout(screen_layout());
        const auto from = screen_point(a[0], a[1]), to = screen_point(a[2], a[3]);
        if (!from || !to) return;
        const engine::GameObject* hit = pointer->top_at(*from);
        trace("> drag " + a[0] + " " + a[1] + " to " + a[2] + " " + a[3] +
              (hit ? " from " + hit->name() : std::string(" from nothing")));
        pointer->press(0, *from);
        for (int step = 1; step <= drag_frames && running(); ++step) {
            frame();
            pointer->set_layout(screen_layout());
            pointer->move(0, glm::mix(*from, *to, static_cast<float>(step) / drag_frames));
        }
        pointer->release(0, *to);
    }

    /// (X, Y) in reference pixels as screen pixels, or nothing (and a miss) when it is off the screen.
    std::optional<glm::vec2> screen_point(const std::string& x, const std::string& y) {
        const float scale = pointer->layout().scale;
        const double width = options.screen_width / scale, height = options.screen_height / scale;
        if (number(x) >= width || number(y) > height) {
            fail("(" + x + ", " + y + ") is off the screen, which is " + number_text(width) + " x " +
                 number_text(height) + " reference pixels");
            return std::nullopt;
        }
        return glm::vec2{float(number(x)) * scale, float(number(y)) * scale};
    }

    engine::Layout screen_layout() {
        return engine::compute_layout(*engine, options.screen_width, options.screen_height, options.safe_area);
    }

    /// Writes what this frame shows to a file, as JSON (apps/sim/ui_dump.hpp).
    void dump_ui(const Args& a) {
        if (!running()) return;
        std::ofstream file(a[0], std::ios::trunc);
        file << sim::dump_ui(*engine, screen_layout(), measuring_font()) << '\n';
        if (!file) fail("cannot write the dump to " + a[0]);
    }

    void key_back(const Args&) {
        if (!running()) return;
        trace("> key back");
        engine->input().press(engine::Key::escape);
        frame();
    }

    void wait_game(const Args& a) {
        if (!running()) return;
        const double target = engine->clock().time() + number(a[0]);
        for (long n = 0; engine->clock().time() < target - 1e-9; ++n) {
            // Give up as soon as the clock, at its present factor, could not get there in time.
            const double remaining = target - engine->clock().time();
            const double per_frame = engine->clock().time_scale() * engine::Engine::default_frame_time;
            if (per_frame <= 0.0 || remaining / per_frame > double(max_step_frames - n))
                return fail("the game clock would not advance " + number_text(remaining) + " s more within " +
                            std::to_string(max_step_frames) + " frames (clock factor " +
                            number_text(engine->clock().time_scale()) + ")");
            frame();
        }
    }

    void wait_real(const Args& a) {
        if (!running()) return;
        // Headless frames take a fixed real time, so the wait is a known number of frames.
        const double target = engine->clock().unscaled_time() + number(a[0]);
        for (long n = 0; engine->clock().unscaled_time() < target - 1e-9; ++n) {
            if (n == max_step_frames)
                return fail("real time would not advance " + a[0] + " s within " + std::to_string(max_step_frames) +
                            " frames");
            frame();
        }
    }

    void wait_frames(const Args& a) {
        if (!running()) return;
        for (int n = whole(a[0]); n > 0; --n) frame();
    }

    void bus_speed(const Args& a) {
        if (!running()) return;
        auto* bus = engine->find_with_tag("Player");
        const auto kmh = static_cast<float>(number(a[0]));
        if (auto* driven = bus ? bus->get_component<PhysicsBus>() : nullptr) return driven->hold_speed_kmh(kmh);
        auto* scripted = bus ? bus->get_component<ScriptedBus>() : nullptr;
        if (!scripted) return fail("no bus tagged \"Player\" is shown");
        scripted->set_speed_kmh(kmh);
    }

    void bus_to(const Args& a) {
        auto* target = object(a[0]);
        if (!target) return;
        auto* bus = engine->find_with_tag("Player");
        if (!bus) return fail("no bus tagged \"Player\" is shown");
        trace("> bus to " + a[0]);
        // The bus stays on its wheels: only where it stands on the ground changes.
        glm::vec3 where = target->transform().position();
        where.y = bus->transform().position().y;
        bus->transform().set_position(where);
    }

    void autopilot(const Args&) { drive(600.0); }

    void autopilot_for(const Args& a) { drive(number(a[0])); }

    /// Lets the autopilot drive the level's route until the level ends or `limit` game seconds
    /// pass, and reports how it went; anything but a completed level is a miss. Like a wait it
    /// gives up as soon as the clock, at its present factor, could not reach the limit within
    /// the frames a step may play (a paused or frozen game).
    void drive(double limit) {
        if (!running()) return;
        auto& gm = GameManagerU::instance;
        auto* bus = engine->find_with_tag("Player");
        auto* driven = bus ? bus->get_component<PhysicsBus>() : nullptr;
        if (!gm || !driven) return fail("the autopilot needs the gameplay scene with a bus tagged \"Player\" shown");
        const int level = current_level();
        auto* route = level >= 1 && level <= 20 ? gm->levelsdata->child(level - 1).find_child("Route") : nullptr;
        auto* plan = route ? route->get_component<RoutePlan>() : nullptr;
        if (!plan) return fail("level " + std::to_string(level) + " has no route to follow");
        trace("> autopilot");
        engine::Ref<Autopilot> pilot(&bus->add_component<Autopilot>());
        pilot->route = plan;

        const double began = engine->clock().time();
        const auto wall_began = std::chrono::steady_clock::now();
        std::string outcome;
        for (long n = 0; outcome.empty(); ++n) {
            const double remaining = limit - (engine->clock().time() - began);
            const double per_frame = engine->clock().time_scale() * engine::Engine::default_frame_time;
            if (per_frame <= 0.0 || remaining / per_frame > double(max_step_frames - n)) {
                outcome = "timed out (the game clock stands at factor " + number_text(engine->clock().time_scale()) +
                          ")";
                break;
            }
            frame();
            if (!GameManagerU::instance || !pilot) outcome = "left the gameplay scene";
            else if (gm->levelCompletePanel->active_in_scene() || gm->RateUSPanel->active_in_scene()) outcome = "completed";
            else if (gm->levelFailedPanel->active_in_scene())
                outcome = "failed (" + (!pilot->hazard().empty() ? pilot->hazard()
                                        : gm->fuelImage->fill_amount() <= 0.0f ? std::string("out of fuel")
                                                                               : std::string("unknown")) + ")";
            else if (engine->clock().time() - began > limit) outcome = "timed out";
        }
        const double game = engine->clock().time() - began;
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_began).count();
        char report[200];
        std::snprintf(report, sizeof report, "level %d: %s after %.1f s of game time (%.0f m driven, %.0fx real time)",
                      level, outcome.c_str(), game, pilot ? pilot->progress() : 0.0f, wall > 0.0 ? game / wall : 0.0);
        out << report << '\n';
        if (pilot) pilot->set_enabled(false);
        if (outcome != "completed") fail(report);
    }

    void contact(const Args& a) {
        auto* first = component<engine::Collider>(a[1], "collider");
        auto* second = first ? component<engine::Collider>(a[2], "collider") : nullptr;
        if (!second) return;
        trace("> contact " + a[0] + " " + a[1] + " " + a[2]);
        auto phase = a[0] == "enter" ? engine::ContactPhase::enter
                     : a[0] == "stay" ? engine::ContactPhase::stay
                                      : engine::ContactPhase::exit;
        engine::deliver_contact(phase, *first, *second);
    }

    /// An event of the advert service with any code, handed at once to the handler the game
    /// registered for that kind (none registered: the event is dropped, as the service drops it).
    void advert(const Args& a) {
        auto* service = dynamic_cast<HouseAdService*>(&advert_service());
        if (!service) return fail("the advert service in use takes no events from scenarios");
        trace("> advert " + a[0] + " " + a[1]);
        const auto kind = a[0] == "banner"         ? HouseAdService::Kind::banner
                          : a[0] == "interstitial" ? HouseAdService::Kind::interstitial
                                                   : HouseAdService::Kind::rewarded;
        const int code = whole(a[1]);
        service->deliver(kind, code, code == ad_event::error ? AdError{AdError::no_fill, "no advert to show"} : AdError{});
    }

    // --- expectations: widgets, the store, the clock ---------------------------------------

    void expect_shown(const Args& a) {
        if (auto* o = object(a[0])) expect(o->active_in_scene(), "expected '" + a[0] + "' shown, but it is hidden");
    }

    void expect_hidden(const Args& a) {
        if (auto* o = object(a[0])) expect(!o->active_in_scene(), "expected '" + a[0] + "' hidden, but it is shown");
    }

    void expect_text(const Args& a) {
        if (auto* t = component<engine::Text>(a[0], "text"))
            expect(t->text == a[1], "expected the text of '" + a[0] + "' to be \"" + a[1] + "\", got \"" + t->text + "\"");
    }

    void expect_text_matches(const Args& a) {
        if (auto* t = component<engine::Text>(a[0], "text"))
            expect(std::regex_match(t->text, std::regex(a[1])),
                   "expected the text of '" + a[0] + "' to match \"" + a[1] + "\", got \"" + t->text + "\"");
    }

    void expect_fill(const Args& a) {
        if (auto* i = component<engine::Image>(a[0], "image"))
            expect(close_to(i->fill_amount(), number(a[1])),
                   "expected the fill of '" + a[0] + "' to be " + a[1] + ", got " + number_text(i->fill_amount()));
    }

    void expect_fill_within(const Args& a) {
        if (auto* i = component<engine::Image>(a[0], "image"))
            expect(std::fabs(i->fill_amount() - number(a[1])) <= number(a[2]),
                   "expected the fill of '" + a[0] + "' to be " + a[1] + " within " + a[2] + ", got " +
                       number_text(i->fill_amount()));
    }

    void expect_tint(const Args& a) {
        auto* i = component<engine::Image>(a[0], "image");
        if (!i) return;
        const auto& c = i->color;
        expect(close_to(c.r, number(a[1])) && close_to(c.g, number(a[2])) && close_to(c.b, number(a[3])) &&
                   close_to(c.a, number(a[4])),
               "expected the tint of '" + a[0] + "' to be " + a[1] + " " + a[2] + " " + a[3] + " " + a[4] + ", got " +
                   colour_text(c));
    }

    void expect_picture(const Args& a) {
        auto* i = component<engine::Image>(a[0], "image");
        if (!i) return;
        const std::string shown = picture_of(*i);
        expect(shown == a[1], "expected '" + a[0] + "' to show the picture \"" + a[1] + "\", got " +
                                  (shown.empty() ? std::string("none") : "\"" + shown + "\""));
    }

    void expect_scroll(const Args& a) {
        if (auto* bar = component<engine::ScrollBar>(a[0], "scroll bar"))
            expect(close_to(bar->value(), number(a[1])),
                   "expected the scroll value of '" + a[0] + "' to be " + a[1] + ", got " + number_text(bar->value()));
    }

    void expect_interactable(const Args& a) {
        if (auto* b = component<engine::Button>(a[0], "button"))
            expect(b->interactable, "expected '" + a[0] + "' interactable, but it is not");
    }

    void expect_not_interactable(const Args& a) {
        if (auto* b = component<engine::Button>(a[0], "button"))
            expect(!b->interactable, "expected '" + a[0] + "' not interactable, but it is");
    }

    void expect_overlay(const Args& a) {
        if (!running()) return;
        std::string drawn;
        for (const auto& box : engine->overlay().boxes()) {
            if (box.text == a[0]) return expect(true, "");
            drawn += (drawn.empty() ? "\"" : ", \"") + box.text + "\"";
        }
        expect(false, "expected an overlay box reading \"" + a[0] + "\", got " + (drawn.empty() ? "none" : drawn));
    }

    void expect_clock(const Args& a) {
        if (!running()) return;
        const double factor = engine->clock().time_scale();
        expect(close_to(factor, number(a[0])), "expected clock factor " + a[0] + ", got " + number_text(factor));
    }

    void expect_scene(const Args& a) {
        if (!running()) return;
        auto& scenes = engine->scenes();
        expect(scenes.index_of(a[0]) == scenes.active_index() && scenes.active_index() >= 0,
               "expected scene " + a[0] + ", got " + scenes.active_name());
    }

    void expect_level(const Args& a) {
        const auto& holder = LevelSelectionDemo::instance;
        if (!holder) return fail("expected current level " + a[0] + ", but there is no current level");
        expect(holder->currentLevel == whole(a[0]),
               "expected current level " + a[0] + ", got " + std::to_string(holder->currentLevel));
    }

    void expect_store(const Args& a) {
        if (!store->has(a[0])) return expect(false, "expected store \"" + a[0] + "\" = " + a[1] + ", but it is absent");
        const int value = store->get(a[0]);
        expect(value == whole(a[1]), "expected store \"" + a[0] + "\" = " + a[1] + ", got " + std::to_string(value));
    }

    void expect_absent(const Args& a) {
        expect(!store->has(a[0]),
               "expected store \"" + a[0] + "\" absent, got " + std::to_string(store->get(a[0])));
    }

    void expect_saves(const Args& a) {
        expect(store->saves() == whole(a[0]),
               "expected " + a[0] + " writes of the store to storage, got " + std::to_string(store->saves()));
    }

    void expect_loads(const Args& a) {
        expect(loads == whole(a[0]), "expected " + a[0] + " scene loads since start, got " + std::to_string(loads));
    }

    // --- expectations: the bus and its vehicle package -------------------------------------

    void expect_sounds(const Args& a) {
        if (!running()) return;
        auto* bus = player_vehicle(*engine);
        if (!bus) return fail("no bus tagged \"Player\" is shown");
        expect(bus->sound_loops_playing() == whole(a[0]),
               "expected " + a[0] + " engine sound loops playing, got " + std::to_string(bus->sound_loops_playing()));
    }

    void expect_speed(const Args& a) {
        if (!running()) return;
        auto* bus = player_vehicle(*engine);
        if (!bus) return fail("no bus tagged \"Player\" is shown");
        // The physics leaves a few thousandths of a km/h on a held speed.
        expect(std::fabs(bus->speed_kmh() - number(a[0])) <= 0.05,
               "expected the bus at " + a[0] + " km/h, got " + number_text(bus->speed_kmh()));
    }

    void expect_vehicle(const Args& a) {
        const bool on = a[0] == "useSteeringWheel" ? VehicleSettings::useSteeringWheel
                                                   : VehicleSettings::useAccelerometerForSteering;
        expect(on == (a[1] == "on"), "expected the vehicle setting " + a[0] + " " + a[1] + ", got " +
                                         (on ? "on" : "off"));
    }

    void expect_audio_paused(const Args&) {
        if (running()) expect(engine->audio_paused(), "expected the audio paused, but it plays");
    }

    void expect_audio_playing(const Args&) {
        if (running()) expect(!engine->audio_paused(), "expected the audio playing, but it is paused");
    }

    void expect_audio_level(const Args& a, bool above) {
        if (!running()) return;
        const auto level = engine->audio().level_db(a[0]);
        if (!level) return fail("no sound source named '" + a[0] + "'");
        const double bound = std::stod(a[1]);
        expect(above ? *level > bound : *level < bound,
               "expected " + a[0] + " " + (above ? "above " : "below ") + a[1] + " dB, got " +
                   (std::isinf(*level) ? std::string("silence") : number_text(*level) + " dB"));
    }
    void expect_audio_above(const Args& a) { expect_audio_level(a, true); }
    void expect_audio_below(const Args& a) { expect_audio_level(a, false); }

    // --- expectations: the world -----------------------------------------------------------

    void expect_position(const Args& a) {
        auto* o = object(a[0]);
        if (!o) return;
        const glm::dvec3 want{number(a[1]), number(a[2]), number(a[3])};
        const glm::vec3 at = o->transform().position();
        const double off = glm::distance(glm::dvec3(at), want);
        expect(off <= number(a[4]), "expected '" + a[0] + "' at " + a[1] + " " + a[2] + " " + a[3] + " within " + a[4] +
                                        ", got " + vector_text(at) + " (" + number_text(off) + " m away)");
    }

    void expect_heading(const Args& a) {
        auto* o = object(a[0]);
        if (!o) return;
        const double heading = heading_of(o->transform());
        expect(headings_apart(heading, number(a[1])) <= number(a[2]),
               "expected '" + a[0] + "' heading " + a[1] + " within " + a[2] + ", got " + number_text(heading));
    }

    void expect_rotation(const Args& a) {
        auto* o = object(a[0]);
        if (!o) return;
        const glm::quat want = engine::euler_rotation(
            glm::vec3(float(number(a[1])), float(number(a[2])), float(number(a[3]))));
        const glm::quat& is = o->transform().local_rotation;
        const double apart = angle_between(is, want);
        expect(apart <= number(a[4]), "expected '" + a[0] + "' turned " + a[1] + " " + a[2] + " " + a[3] + " within " +
                                          a[4] + ", got " + vector_text(engine::euler_angles(is)) + " (" +
                                          number_text(apart) + " degrees apart)");
    }

    /// The first component on OBJECT whose class is named `name`; a miss names the classes there.
    engine::Component* component_named(const std::string& object_name, const std::string& name) {
        auto* o = object(object_name);
        if (!o) return nullptr;
        std::string classes;
        for (std::size_t i = 0; i < o->component_count(); ++i) {
            if (class_name(o->component(i)) == name) return &o->component(i);
            classes += (classes.empty() ? "" : ", ") + class_name(o->component(i));
        }
        fail("'" + object_name + "' has no " + name + " (it has " + (classes.empty() ? "none" : classes) + ")");
        return nullptr;
    }

    void expect_enabled(const Args& a) {
        if (auto* c = component_named(a[0], a[1]))
            expect(c->enabled(), "expected the " + a[1] + " of '" + a[0] + "' enabled, but it is disabled");
    }

    void expect_disabled(const Args& a) {
        if (auto* c = component_named(a[0], a[1]))
            expect(!c->enabled(), "expected the " + a[1] + " of '" + a[0] + "' disabled, but it is enabled");
    }

    /// The materials to look at: entry `index` of the renderer on OBJECT, or all of them.
    std::vector<engine::Material*> materials(const std::string& object_name, std::optional<int> index) {
        auto* r = component<engine::Renderer>(object_name, "renderer");
        if (!r) return {};
        if (index && std::size_t(*index) >= r->materials.size()) {
            fail("'" + object_name + "' has " + std::to_string(r->materials.size()) + " materials, no entry " +
                 std::to_string(*index));
            return {};
        }
        std::vector<engine::Material*> out;
        for (std::size_t i = 0; i < r->materials.size(); ++i)
            if ((!index || std::size_t(*index) == i) && r->materials[i]) out.push_back(r->materials[i].get());
        if (out.empty()) fail("'" + object_name + "' has no material");
        return out;
    }

    static std::string which(const std::string& object_name, std::optional<int> index) {
        return index ? "material " + std::to_string(*index) + " of '" + object_name + "'"
                     : "a material of '" + object_name + "'";
    }

    /// Holds when one of the materials chosen reads `want`; a miss lists what they read.
    void expect_material_reads(const std::string& object_name, std::optional<int> index, const std::string& what,
                               const std::function<std::string(const engine::Material&)>& read,
                               const std::string& want) {
        const auto chosen = materials(object_name, index);
        if (chosen.empty()) return;
        std::string got;
        for (const auto* m : chosen) {
            const std::string value = read(*m);
            if (value == want) return expect(true, "");
            got += (got.empty() ? "\"" : ", \"") + value + "\"";
        }
        expect(false, "expected " + which(object_name, index) + " to " + what + " \"" + want + "\", got " + got);
    }

    static std::string material_name(const engine::Material& m) { return m.name; }
    static std::string shader_name(const engine::Material& m) { return m.shader ? m.shader->name : "none"; }

    void expect_material(const Args& a) { expect_material_reads(a[0], std::nullopt, "be", material_name, a[1]); }
    void expect_material_at(const Args& a) { expect_material_reads(a[0], whole(a[1]), "be", material_name, a[2]); }
    void expect_shader(const Args& a) { expect_material_reads(a[0], std::nullopt, "use the shader", shader_name, a[1]); }
    void expect_shader_at(const Args& a) { expect_material_reads(a[0], whole(a[1]), "use the shader", shader_name, a[2]); }

    void expect_colour_of(const std::string& object_name, std::optional<int> index, const Args& rgba) {
        const auto chosen = materials(object_name, index);
        if (chosen.empty()) return;
        const double tolerance = number(rgba[4]);
        std::string got;
        for (const auto* m : chosen) {
            const auto& c = m->color;
            if (std::fabs(c.r - number(rgba[0])) <= tolerance && std::fabs(c.g - number(rgba[1])) <= tolerance &&
                std::fabs(c.b - number(rgba[2])) <= tolerance && std::fabs(c.a - number(rgba[3])) <= tolerance)
                return expect(true, "");
            got += (got.empty() ? "" : ", ") + colour_text(c);
        }
        expect(false, "expected " + which(object_name, index) + " coloured " + rgba[0] + " " + rgba[1] + " " + rgba[2] +
                          " " + rgba[3] + " within " + rgba[4] + ", got " + got);
    }

    void expect_colour(const Args& a) { expect_colour_of(a[0], std::nullopt, Args(a.begin() + 1, a.end())); }
    void expect_colour_at(const Args& a) { expect_colour_of(a[0], whole(a[1]), Args(a.begin() + 2, a.end())); }

    void expect_light(const Args& a) {
        if (auto* l = component<engine::Light>(a[0], "light"))
            expect(std::fabs(l->intensity - number(a[1])) <= number(a[2]),
                   "expected the light of '" + a[0] + "' at intensity " + a[1] + " within " + a[2] + ", got " +
                       number_text(l->intensity));
    }

    void expect_sky(const Args& a) {
        if (!running()) return;
        const auto& sky = engine->render_settings().skybox;
        expect(sky && sky->name == a[0],
               "expected the sky \"" + a[0] + "\", got " + (sky ? "\"" + sky->name + "\"" : std::string("none")));
    }

    void expect_parameter(const Args& a) {
        if (auto* anim = component<engine::Animator>(a[0], "animation state machine"))
            expect(anim->get_bool(a[1]) == (a[2] == "true"), "expected the parameter \"" + a[1] + "\" of '" + a[0] +
                                                                 "' " + a[2] + ", got " +
                                                                 (anim->get_bool(a[1]) ? "true" : "false"));
    }

    // --- expectations: what the game asked of the platform, and the log --------------------

    void expect_link(const Args& a) {
        const auto& links = recorded_links();
        std::string asked;
        for (const auto& l : links) asked += (asked.empty() ? "" : ", ") + l;
        expect(std::find(links.begin(), links.end(), a[0]) != links.end(),
               "expected the link " + a[0] + " opened, got " + (links.empty() ? std::string("none") : asked));
    }

    void expect_links(const Args& a) {
        const int n = static_cast<int>(recorded_links().size());
        expect(n == whole(a[0]), "expected " + a[0] + " links opened, got " + std::to_string(n));
    }

    void expect_quit(const Args&) { expect(quit_requested(), "expected the game to have asked to quit, but it did not"); }

    void expect_no_quit(const Args&) { expect(!quit_requested(), "expected no request to quit, but the game asked"); }

    int log_count(const std::string& l) const {
        return static_cast<int>(std::count(log_lines.begin(), log_lines.end(), l));
    }

    void expect_log(const Args& a) {
        expect(log_count(a[0]) > 0, "expected the log line \"" + a[0] + "\", but it was not written");
    }

    void expect_log_matches(const Args& a) {
        const std::regex pattern(a[0]);
        const bool found = std::any_of(log_lines.begin(), log_lines.end(),
                                       [&](const std::string& l) { return std::regex_match(l, pattern); });
        expect(found, "expected a log line matching \"" + a[0] + "\", but none was written");
    }

    void expect_log_count(const Args& a) {
        const int n = log_count(a[0]);
        expect(n == whole(a[1]), "expected the log line \"" + a[0] + "\" " + a[1] + " times, got " + std::to_string(n));
    }

    /// The language, one pattern a step in the order of docs/scenarios.md, and what carries it out.
    static const std::vector<std::pair<std::string, Handler>>& commands() {
        static const std::vector<std::pair<std::string, Handler>> all = {
            {"start <scene>", &Impl::start},
            {"restart", &Impl::restart},
            {"store <key> <int>", &Impl::store_set},
            {"click <object>", &Impl::click},
            {"tap <x> <y>", &Impl::tap},
            {"drag <x> <y> <x> <y>", &Impl::drag},
            {"key back", &Impl::key_back},
            {"dump ui <file>", &Impl::dump_ui},
            {"wait <seconds>", &Impl::wait_game},
            {"wait real <seconds>", &Impl::wait_real},
            {"wait frames <frames>", &Impl::wait_frames},
            {"bus speed <kmh>", &Impl::bus_speed},
            {"bus to <object>", &Impl::bus_to},
            {"autopilot", &Impl::autopilot},
            {"autopilot <seconds>", &Impl::autopilot_for},
            {"contact <phase> <object> <object>", &Impl::contact},
            {"advert banner|interstitial|rewarded <int>", &Impl::advert},
            {"expect shown <object>", &Impl::expect_shown},
            {"expect hidden <object>", &Impl::expect_hidden},
            {"expect text <object> <text>", &Impl::expect_text},
            {"expect text <object> matches <regex>", &Impl::expect_text_matches},
            {"expect fill <object> <share>", &Impl::expect_fill},
            {"expect fill <object> <share> within <tolerance>", &Impl::expect_fill_within},
            {"expect tint <object> <share> <share> <share> <share>", &Impl::expect_tint},
            {"expect picture <object> <name>", &Impl::expect_picture},
            {"expect scroll <object> <share>", &Impl::expect_scroll},
            {"expect interactable <object>", &Impl::expect_interactable},
            {"expect not-interactable <object>", &Impl::expect_not_interactable},
            {"expect overlay <text>", &Impl::expect_overlay},
            {"expect clock <factor>", &Impl::expect_clock},
            {"expect scene <scene>", &Impl::expect_scene},
            {"expect level <int>", &Impl::expect_level},
            {"expect store <key> <int>", &Impl::expect_store},
            {"expect absent <key>", &Impl::expect_absent},
            {"expect saves <n>", &Impl::expect_saves},
            {"expect loads <n>", &Impl::expect_loads},
            {"expect sounds <n>", &Impl::expect_sounds},
            {"expect speed <kmh>", &Impl::expect_speed},
            {"expect vehicle useSteeringWheel|useAccelerometerForSteering on|off", &Impl::expect_vehicle},
            {"expect audio paused", &Impl::expect_audio_paused},
            {"expect audio playing", &Impl::expect_audio_playing},
            {"expect audio level <object> above <number>", &Impl::expect_audio_above},
            {"expect audio level <object> below <number>", &Impl::expect_audio_below},
            {"expect position <object> <metres> <metres> <metres> within <tolerance>", &Impl::expect_position},
            {"expect heading <object> <degrees> within <tolerance>", &Impl::expect_heading},
            {"expect rotation <object> <degrees> <degrees> <degrees> within <tolerance>", &Impl::expect_rotation},
            {"expect enabled <object> <component>", &Impl::expect_enabled},
            {"expect disabled <object> <component>", &Impl::expect_disabled},
            {"expect material <object> <name>", &Impl::expect_material},
            {"expect material <object> <n> <name>", &Impl::expect_material_at},
            {"expect shader <object> <name>", &Impl::expect_shader},
            {"expect shader <object> <n> <name>", &Impl::expect_shader_at},
            {"expect colour <object> <share> <share> <share> <share> within <tolerance>", &Impl::expect_colour},
            {"expect colour <object> <n> <share> <share> <share> <share> within <tolerance>", &Impl::expect_colour_at},
            {"expect light <object> <intensity> within <tolerance>", &Impl::expect_light},
            {"expect sky <name>", &Impl::expect_sky},
            {"expect parameter <object> <name> true|false", &Impl::expect_parameter},
            {"expect link <url>", &Impl::expect_link},
            {"expect links <n>", &Impl::expect_links},
            {"expect quit", &Impl::expect_quit},
            {"expect no-quit", &Impl::expect_no_quit},
            {"expect log <text>", &Impl::expect_log},
            {"expect log matches <regex>", &Impl::expect_log_matches},
            {"expect log-count <text> <n>", &Impl::expect_log_count},
        };
        return all;
    }
};

Runner::Runner(RunOptions options, std::ostream& out) : impl_(std::make_unique<Impl>(std::move(options), out)) {}

Runner::~Runner() = default;

const Language& Runner::language() {
    static const Language patterns = [] {
        Language all;
        for (auto& [pattern, handler] : Impl::commands()) all.push_back(pattern);
        return all;
    }();
    return patterns;
}

int Runner::run(const Scenario& scenario) {
    Impl& r = *impl_;
    r.scenario = &scenario;
    for (const Step& step : scenario.steps) {
        r.line = step.line;
        (r.*Impl::commands().at(step.command).second)(step.args);
    }
    r.write_mix();
    if (r.failures == 0)
        r.out << scenario.file << ": all " << r.expectations << " expectations met\n";
    else
        r.out << scenario.file << ": " << r.failures << " failures, " << r.expectations << " expectations\n";
    return r.failures;
}

}  // namespace busline::sim
