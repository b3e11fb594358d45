/*
 * Drives one headless game for a scenario: it builds the engine with its store and fingers, plays
 * frames, and reports what goes wrong. The constructor settles the store's folder and the log sink
 * before it calls boot(); shut_down() undoes boot() but leaves the folder, so the two can be
 * called in turn to restart on the same settings. Failed checks and lookups end in fail(), which
 * counts and prints a miss without stopping the scenario. The caller must set `scenario` before
 * that can happen, and call write_mix() after the last frame.
 */
#include "apps/sim/run.hpp"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <ostream>
#include <sstream>
#include <system_error>

#include "apps/frame_step.hpp"
#include "apps/game_fonts.hpp"
#include "engine/audio/wav_writer.hpp"
#include "engine/core/log.hpp"
#include "engine/store/sqlite_store.hpp"
#include "src/platform/advert_service.hpp"
#include "src/platform/links.hpp"
#include "src/scenes/scene_kit.hpp"

namespace busline::sim {

// Checked while compiling: a longer wait or a shorter frame time that breaks the limit stops the
// build.
static_assert(max_step_seconds / engine::Engine::default_frame_time < double(max_step_frames),
              "the longest wait must fit into the frames a step may play");

namespace {

/// A fresh folder of its own for one run's store, in the system's folder for temporary files.
std::filesystem::path scratch_folder() {
    std::error_code ec;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    // Never the current folder, nor a folder another run could share.
    if (ec || temp.empty())
        throw SetupError("no folder for temporary files (" + (ec ? ec.message() : std::string("none named")) +
                         "); set TMPDIR to one, or give --data DIR");
    // mkdtemp makes the folder and writes its unique name over the six X's, so the pattern must be
    // a writable string.
    std::string pattern = (temp / "busline-sim-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw SetupError("cannot make a temporary folder in \"" + temp.string() + "\" (" +
                         std::error_code(errno, std::system_category()).message() +
                         "); set TMPDIR to a folder that takes files, or give --data DIR");
    return pattern;
}

}  // namespace

Run::Run(RunOptions o, std::ostream& os) : options(std::move(o)), out(os) {
    data_dir = options.data_dir.empty() ? scratch_folder() : options.data_dir;
    own_data_dir = options.data_dir.empty();
    // The sink is in place before boot(), so messages from opening the store are caught. It holds
    // `this`, so it has to be removed before the Run goes.
    log_sink = engine::add_log_sink([this](std::string_view l) {
        log_lines.emplace_back(l);
        trace("log: " + std::string(l));
        // What the store says about itself (an unusable --data folder) is told without --trace too.
        if (!options.trace && l.starts_with("settings store: ")) out << l << '\n';
    });
    boot();
}

// The order matters: the game stops while the sink still listens, and the folder goes last, once
// the engine that owns the store is gone. A folder given by the caller is left alone.
Run::~Run() {
    shut_down();
    engine::remove_log_sink(log_sink);
    std::error_code ignored;
    if (own_data_dir) std::filesystem::remove_all(data_dir, ignored);
}

// Tallies, log lines and the mix are not cleared here, so they run on across a restart, while
// fingers and `started` begin anew.
void Run::boot() {
    scenes::reset_program_state();
    // Headless: links are written down, never handed to the desktop's opener.
    record_platform_requests(true);
    // Just the fill behaviour is replaced; the app key still comes from the environment.
    if (options.ad_fill) set_ad_service_config({AdServiceConfig::from_environment().app_key, *options.ad_fill});
    engine = std::make_unique<engine::Engine>();
    // Heard by nobody: the loopback device mixes only when the runner asks it to.
    engine->audio().open_loopback(mix_rate);
    pointer = std::make_unique<engine::PointerInput>();
    fingers.clear();
    pressed.clear();
    engine->random().seed(options.seed);
    // The engine takes ownership of the store. The raw pointer kept here is valid while that
    // engine lives, which is why shut_down() clears it.
    auto owned = std::make_unique<CountingStore>(engine::SqliteStore::open(data_dir / "prefs.db"));
    store = owned.get();
    engine->set_store(std::move(owned));
    engine->scenes().set_build_list(options.build_list.empty() ? scenes::build_list(options.scenes)
                                                               : options.build_list);
    // Set before a step can start a scene, so the first load is counted too.
    engine->scenes().set_loaded_observer([this](const std::string& name) {
        ++loads;
        trace("scene " + name);
    });
    engine->set_activation_observer([this](engine::GameObject& o, bool shown) {
        if (o.get_component<engine::Panel>()) trace(std::string(shown ? "shown " : "hidden ") + o.name());
    });
    started = false;
}

// Resetting an empty pointer does nothing, so the destructor may follow an earlier shut_down().
void Run::shut_down() {
    pointer.reset();
    engine.reset();
    store = nullptr;
    scenes::reset_program_state();
}

void Run::trace(const std::string& what) {
    if (!options.trace) return;
    char stamp[32];
    // Log lines can arrive while there is no engine, before boot() makes one or while it is being
    // destroyed; they are stamped 0.000. A time of 12.5 prints as "[   12.500] ".
    std::snprintf(stamp, sizeof stamp, "[%9.3f] ", engine ? engine->clock().time() : 0.0);
    out << stamp << what << '\n';
}

void Run::fail(const std::string& message) {
    ++failures;
    out << scenario->file;
    if (line > 0) out << ':' << line;
    out << ": " << message << '\n';
}

bool Run::running() {
    if (started) return true;
    fail("no scene has been started yet (use 'start SCENE' first)");
    return false;
}

// A null result has already been reported, so the caller just returns; failing again would count
// one miss twice.
engine::GameObject* Run::object(const std::string& name) {
    if (!running()) return nullptr;
    if (auto* o = engine->find(name)) return o;
    fail("no object named '" + name + "'");
    return nullptr;
}

// Step errors call fail() directly and are not counted here, so failures can outnumber
// expectations.
void Run::expect(bool holds, const std::string& message) {
    ++expectations;
    if (!holds) fail(message);
}

void Run::frame() {
    // Played as the window plays it, on the screen of --size.
    app::step(*engine, options.screen_width, options.screen_height, engine::Engine::default_frame_time);
    if (options.audio_out.empty()) return;
    // Each frame's share of the mix, carrying the fraction of a sample over.
    mix_due += engine::Engine::default_frame_time * mix_rate;
    // At 35 frames per second a frame is due 44100 / 35 = 1260 samples. Should rounding make that
    // 1259.9999, 1259 are written and 0.9999 waits for the next frame, so the sound does not drift
    // from the game.
    const int frames = static_cast<int>(mix_due);
    mix_due -= frames;
    // The file is opened at the first frame. A failure is kept in mix_error, which stops further
    // attempts and lets write_mix() report it once.
    if (!mix.is_open() && mix_error.empty()) mix_error = mix.open(options.audio_out.string(), mix_rate);
    mix.write(engine->audio().render(frames));
}

void Run::write_mix() {
    if (options.audio_out.empty()) return;
    if (std::string error = mix_error.empty() ? mix.close() : mix_error; !error.empty()) fail(error);
}

engine::Layout Run::screen_layout() {
    return engine::compute_layout(*engine, options.screen_width, options.screen_height, options.safe_area);
}

const engine::Font& measuring_font() {
    static const engine::Font font = [] {
        engine::Font f;
        // Said once: without the font every text of `dump ui` is left unmeasured.
        const app::FontTrouble trouble = app::load_game_fonts(f);
        if (!trouble.text.empty())
            std::cerr << "busline-sim: " << trouble.text << " (texts cannot be measured: dump ui gives them no size)\n";
        return f;
    }();
    return font;
}

std::string number_text(double v) {
    std::ostringstream s;
    // The stream's default of six significant digits applies: 1234567 prints as 1.23457e+06.
    s << v + 0.0;  // no "-0"
    return s.str();
}

// Neither reader reports an error: a word that is no number reads as 0. The cast in whole() loses
// nothing because parse_int() has already held the value to 32 bits.
double number(const std::string& word) { return std::strtod(word.c_str(), nullptr); }
int whole(const std::string& word) { return static_cast<int>(std::strtol(word.c_str(), nullptr, 10)); }

std::string colour_text(const engine::Color& c) {
    return number_text(c.r) + " " + number_text(c.g) + " " + number_text(c.b) + " " + number_text(c.a);
}

std::string vector_text(const glm::vec3& v) {
    return number_text(v.x) + " " + number_text(v.y) + " " + number_text(v.z);
}

bool close_to(double actual, double expected) {
    // The fixed part covers values near 0, the relative part large ones: 100 allows a difference
    // of about 0.0001, 0 allows 0.000001.
    return std::fabs(actual - expected) <= 1e-6 + 1e-6 * std::fabs(expected);
}

std::optional<glm::vec2> Run::screen_point(const std::string& x, const std::string& y) {
    // Screen pixels per reference pixel. At a scale of 2, a 1280 x 720 screen is 640 x 360
    // reference pixels, and (100, 50) becomes (200, 100).
    const float scale = pointer->layout().scale;
    const double width = options.screen_width / scale, height = options.screen_height / scale;
    if (number(x) >= width || number(y) > height) {
        fail("(" + x + ", " + y + ") is off the screen, which is " + number_text(width) + " x " + number_text(height) +
             " reference pixels");
        return std::nullopt;
    }
    return glm::vec2{float(number(x)) * scale, float(number(y)) * scale};
}

}  // namespace busline::sim
