#include "apps/sim/runner.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <chrono>
#include <ostream>
#include <sstream>

#include "engine/core/log.hpp"
#include "engine/physics/collider.hpp"
#include "engine/store/sqlite_store.hpp"
#include "engine/ui/widgets.hpp"
#include "apps/sim/autopilot.hpp"
#include "src/frontend/level_selection_demo.hpp"
#include "src/gameplay/game_manager_u.hpp"
#include "src/platform/advert_service.hpp"
#include "src/platform/links.hpp"
#include "src/platform/physics_bus.hpp"
#include "src/platform/scripted_bus.hpp"
#include "src/platform/scroll_bar.hpp"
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
    int saves() const { return saves_; }

private:
    std::unique_ptr<engine::Store> inner_;
    int saves_ = 0;
};

// Game-second waits give up after this many frames (about four hours of play at 35 fps).
constexpr long max_wait_frames = 500000;

std::string number_text(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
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
    CountingStore* store = nullptr;
    std::vector<std::string> log_lines;
    int log_sink = 0;
    int loads = 0;
    bool started = false;
    const Scenario* scenario = nullptr;
    int line = 0;
    int failures = 0;
    int expectations = 0;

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
        engine->random().seed(options.seed);
        auto owned = std::make_unique<CountingStore>(engine::SqliteStore::open(data_dir / "prefs.db"));
        store = owned.get();
        engine->set_store(std::move(owned));
        engine->scenes().set_build_list(scenes::build_list(options.scenes));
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

    void store_set(const Args& a) { store->set(a[0], std::stoi(a[1])); }

    void click(const Args& a) {
        auto* b = component<engine::Button>(a[0], "button");
        if (!b) return;
        trace("> click " + a[0]);
        if (b->click()) return;
        fail("'" + a[0] + "' cannot be clicked: " +
             (!b->game_object().active_in_scene() ? "it is hidden" : "it is not interactable"));
    }

    void key_back(const Args&) {
        if (!running()) return;
        trace("> key back");
        engine->input().press(engine::Key::escape);
        frame();
    }

    void wait_game(const Args& a) {
        if (!running()) return;
        const double target = engine->clock().time() + std::stod(a[0]);
        for (long n = 0; engine->clock().time() < target - 1e-9; ++n) {
            // Give up as soon as the clock, at its present factor, could not get there in time.
            const double remaining = target - engine->clock().time();
            const double per_frame = engine->clock().time_scale() * engine::Engine::default_frame_time;
            if (per_frame <= 0.0 || remaining / per_frame > double(max_wait_frames - n))
                return fail("the game clock would not advance " + number_text(remaining) + " s more within " +
                            std::to_string(max_wait_frames) + " frames (clock factor " +
                            number_text(engine->clock().time_scale()) + ")");
            frame();
        }
    }

    void wait_real(const Args& a) {
        if (!running()) return;
        const double target = engine->clock().unscaled_time() + std::stod(a[0]);
        while (engine->clock().unscaled_time() < target - 1e-9) frame();
    }

    void wait_frames(const Args& a) {
        if (!running()) return;
        for (int n = std::stoi(a[0]); n > 0; --n) frame();
    }

    void bus_speed(const Args& a) {
        if (!running()) return;
        auto* bus = engine->find_with_tag("Player");
        const float kmh = std::stof(a[0]);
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

    void autopilot_for(const Args& a) { drive(std::stod(a[0])); }

    /// Lets the autopilot drive the level's route until the level ends or `limit` game seconds
    /// pass, and reports how it went; anything but a completed level is a miss.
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
        while (outcome.empty()) {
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
        char report[160];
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

    // --- expectations ----------------------------------------------------------------------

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

    void expect_fill(const Args& a) {
        if (auto* i = component<engine::Image>(a[0], "image"))
            expect(close_to(i->fill_amount(), std::stod(a[1])),
                   "expected the fill of '" + a[0] + "' to be " + a[1] + ", got " + number_text(i->fill_amount()));
    }

    void expect_fill_within(const Args& a) {
        if (auto* i = component<engine::Image>(a[0], "image"))
            expect(std::fabs(i->fill_amount() - std::stod(a[1])) <= std::stod(a[2]),
                   "expected the fill of '" + a[0] + "' to be " + a[1] + " within " + a[2] + ", got " +
                       number_text(i->fill_amount()));
    }

    void expect_tint(const Args& a) {
        auto* i = component<engine::Image>(a[0], "image");
        if (!i) return;
        const engine::Color want{std::stof(a[1]), std::stof(a[2]), std::stof(a[3]), std::stof(a[4])};
        const auto& c = i->color;
        expect(close_to(c.r, want.r) && close_to(c.g, want.g) && close_to(c.b, want.b) && close_to(c.a, want.a),
               "expected the tint of '" + a[0] + "' to be " + a[1] + " " + a[2] + " " + a[3] + " " + a[4] + ", got " +
                   number_text(c.r) + " " + number_text(c.g) + " " + number_text(c.b) + " " + number_text(c.a));
    }

    void expect_scroll(const Args& a) {
        if (auto* bar = component<ScrollBar>(a[0], "scroll bar"))
            expect(close_to(bar->value(), std::stod(a[1])),
                   "expected the scroll value of '" + a[0] + "' to be " + a[1] + ", got " + number_text(bar->value()));
    }

    void expect_clock(const Args& a) {
        if (!running()) return;
        const double factor = engine->clock().time_scale();
        expect(close_to(factor, std::stod(a[0])),
               "expected clock factor " + a[0] + ", got " + number_text(factor));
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
        expect(holder->currentLevel == std::stoi(a[0]),
               "expected current level " + a[0] + ", got " + std::to_string(holder->currentLevel));
    }

    void expect_store(const Args& a) {
        if (!store->has(a[0])) return expect(false, "expected store \"" + a[0] + "\" = " + a[1] + ", but it is absent");
        const int value = store->get(a[0]);
        expect(value == std::stoi(a[1]),
               "expected store \"" + a[0] + "\" = " + a[1] + ", got " + std::to_string(value));
    }

    void expect_absent(const Args& a) {
        expect(!store->has(a[0]),
               "expected store \"" + a[0] + "\" absent, got " + std::to_string(store->get(a[0])));
    }

    void expect_saves(const Args& a) {
        expect(store->saves() == std::stoi(a[0]),
               "expected " + a[0] + " writes of the store to storage, got " + std::to_string(store->saves()));
    }

    void expect_loads(const Args& a) {
        expect(loads == std::stoi(a[0]),
               "expected " + a[0] + " scene loads since start, got " + std::to_string(loads));
    }

    void expect_sounds(const Args& a) {
        if (!running()) return;
        auto* bus = player_vehicle(*engine);
        if (!bus) return fail("no bus tagged \"Player\" is shown");
        expect(bus->sound_loops_playing() == std::stoi(a[0]),
               "expected " + a[0] + " engine sound loops playing, got " + std::to_string(bus->sound_loops_playing()));
    }

    void expect_speed(const Args& a) {
        if (!running()) return;
        auto* bus = player_vehicle(*engine);
        if (!bus) return fail("no bus tagged \"Player\" is shown");
        // The physics leaves a few thousandths of a km/h on a held speed.
        expect(std::fabs(bus->speed_kmh() - std::stod(a[0])) <= 0.05,
               "expected the bus at " + a[0] + " km/h, got " + number_text(bus->speed_kmh()));
    }

    void expect_audio_paused(const Args&) {
        if (running()) expect(engine->audio_paused(), "expected the audio paused, but it plays");
    }

    void expect_audio_playing(const Args&) {
        if (running()) expect(!engine->audio_paused(), "expected the audio playing, but it is paused");
    }

    int log_count(const std::string& l) const {
        return static_cast<int>(std::count(log_lines.begin(), log_lines.end(), l));
    }

    void expect_log(const Args& a) {
        expect(log_count(a[0]) > 0, "expected the log line \"" + a[0] + "\", but it was not written");
    }

    void expect_log_count(const Args& a) {
        const int n = log_count(a[0]);
        expect(n == std::stoi(a[1]), "expected the log line \"" + a[0] + "\" " + a[1] + " times, got " +
                                         std::to_string(n));
    }

    static const std::vector<std::pair<std::string, Handler>>& commands() {
        static const std::vector<std::pair<std::string, Handler>> all = {
            {"start <scene>", &Impl::start},
            {"restart", &Impl::restart},
            {"store <key> <int>", &Impl::store_set},
            {"click <object>", &Impl::click},
            {"key back", &Impl::key_back},
            {"wait <seconds>", &Impl::wait_game},
            {"wait real <seconds>", &Impl::wait_real},
            {"wait frames <count>", &Impl::wait_frames},
            {"bus speed <kmh>", &Impl::bus_speed},
            {"bus to <object>", &Impl::bus_to},
            {"contact <phase> <object> <object>", &Impl::contact},
            {"autopilot", &Impl::autopilot},
            {"autopilot <seconds>", &Impl::autopilot_for},
            {"expect shown <object>", &Impl::expect_shown},
            {"expect hidden <object>", &Impl::expect_hidden},
            {"expect text <object> <text>", &Impl::expect_text},
            {"expect fill <object> <number>", &Impl::expect_fill},
            {"expect fill <object> <number> within <number>", &Impl::expect_fill_within},
            {"expect tint <object> <number> <number> <number> <number>", &Impl::expect_tint},
            {"expect scroll <object> <number>", &Impl::expect_scroll},
            {"expect clock <number>", &Impl::expect_clock},
            {"expect scene <scene>", &Impl::expect_scene},
            {"expect level <int>", &Impl::expect_level},
            {"expect store <key> <int>", &Impl::expect_store},
            {"expect absent <key>", &Impl::expect_absent},
            {"expect saves <int>", &Impl::expect_saves},
            {"expect loads <int>", &Impl::expect_loads},
            {"expect sounds <int>", &Impl::expect_sounds},
            {"expect speed <kmh>", &Impl::expect_speed},
            {"expect audio paused", &Impl::expect_audio_paused},
            {"expect audio playing", &Impl::expect_audio_playing},
            {"expect log <text>", &Impl::expect_log},
            {"expect log-count <text> <int>", &Impl::expect_log_count},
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
    if (r.failures == 0)
        r.out << scenario.file << ": all " << r.expectations << " expectations met\n";
    else
        r.out << scenario.file << ": " << r.failures << " failures, " << r.expectations << " expectations\n";
    return r.failures;
}

}  // namespace busline::sim
