#pragma once
/// One play of a scenario: the program under test (engine, scenes, store, fingers), the place in
/// the scenario, the tally of expectations, and the helpers every step and expectation shares.

#include <filesystem>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/audio/wav_writer.hpp"

#include "apps/sim/counting_store.hpp"
#include "apps/sim/runner.hpp"
#include "engine/core/engine.hpp"
#include "engine/ui/font.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/pointer_input.hpp"
#include "engine/ui/widgets.hpp"

namespace busline::sim {

using Args = std::vector<std::string>;

struct Run {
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

    Run(RunOptions o, std::ostream& os);
    ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    /// Starts the program afresh on the same store folder, and stops it.
    void boot();
    void shut_down();

    void trace(const std::string& what);
    /// Reports a miss or a step error at the present line (the file's when no step runs yet).
    void fail(const std::string& message);
    /// Whether a scene has been started; a miss when not.
    bool running();
    engine::GameObject* object(const std::string& name);

    template <class T>
    T* component(const std::string& name, const char* what) {
        auto* o = object(name);
        if (!o) return nullptr;
        if (auto* c = o->get_component<T>()) return c;
        fail("'" + name + "' has no " + what);
        return nullptr;
    }

    /// Counts an expectation and reports it when it does not hold.
    void expect(bool holds, const std::string& message);

    /// One frame of the game, and its share of the mix with --audio-out.
    void frame();
    void write_mix();

    engine::Layout screen_layout();
    /// (X, Y) in reference pixels as screen pixels, or nothing (and a miss) when it is off the screen.
    std::optional<glm::vec2> screen_point(const std::string& x, const std::string& y);

    /// Fingers held on the screen by the hold steps, by number, and where each stands; and the
    /// finger that holds each object pressed by name.
    std::map<int, glm::vec2> fingers;
    std::map<std::string, int> pressed;
};

/// The font texts are measured with, read once for every run.
const engine::Font& measuring_font();

/// A number as the messages print it, never "-0".
std::string number_text(double v);
/// The values of checked placeholders (see scenario.hpp): read once the parser accepted them.
double number(const std::string& word);
int whole(const std::string& word);
std::string colour_text(const engine::Color& c);
std::string vector_text(const glm::vec3& v);
/// Equal but for float rounding.
bool close_to(double actual, double expected);

}  // namespace busline::sim
