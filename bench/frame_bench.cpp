// One idle frame of the gameplay scene, the whole town loaded: the level is on screen and nobody
// touches anything. Target: under 20 µs of CPU per frame. The same frame with the world's groups
// hidden, to show that a frame costs what runs in it, not what the scene holds: the idle frame
// within 1.5× of it. And the gameplay controller's own share of a driving frame (back key and
// fuel step): under 1 µs.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <vector>

#include "bench/gameplay_support.hpp"
#include "engine/core/engine.hpp"
#include "src/frontend/level_selection_demo.hpp"
#include "src/gameplay/game_manager_u.hpp"
#include "src/platform/physics_bus.hpp"
#include "src/scenes/build_list.hpp"

namespace {

std::size_t count_components(const engine::GameObject& object) {
    std::size_t n = object.component_count();
    for (std::size_t i = 0; i < object.child_count(); ++i) n += count_components(object.child(i));
    return n;
}

/// The gameplay scene from a fresh program, so that it publishes its own level holder as it does
/// when it is started without the menu; past the scene start and the extra cube (after 2 s).
void load_idle_gameplay(engine::Engine& engine) {
    busline::scenes::reset_program_state();
    engine.scenes().set_build_list(busline::scenes::build_list());
    engine.scenes().load_now("GamePlay");
    engine.run_frames(100);
}

void BM_GameplayIdleFrame(benchmark::State& state) {
    engine::Engine engine;
    load_idle_gameplay(engine);

    for (auto _ : state) engine.frame();

    std::size_t components = 0;
    for (std::size_t i = 0; i < engine.root_count(); ++i)
        components += count_components(engine.root(i));
    state.counters["components"] = static_cast<double>(components);
    if (engine.scenes().active_name() != "GamePlay")
        state.SkipWithError("the gameplay scene was left");
}
BENCHMARK(BM_GameplayIdleFrame)->Unit(benchmark::kMicrosecond);

/// The groups that hold the generated world: its chunks, solids and lamps, the roads, the trees.
constexpr const char* world_groups[] = {"World", "RoadNetwork", "SnowScenery", "ForestScenery"};

/// The idle frame timed with the world's groups shown, then as many frames with them hidden;
/// `shown_over_hidden` is the ratio of the two (target: at most 1.5).
void BM_IdleFrameWithAndWithoutTheWorld(benchmark::State& state) {
    engine::Engine engine;
    load_idle_gameplay(engine);
    std::vector<engine::GameObject*> groups;
    for (const char* name : world_groups)
        if (engine::GameObject* group = engine.find(name); group && group->active_self()) groups.push_back(group);
    if (groups.empty()) return state.SkipWithError("the scene has no world groups");

    using clock = std::chrono::steady_clock;
    const auto shown_began = clock::now();
    for (auto _ : state) engine.frame();
    const double shown = std::chrono::duration<double, std::micro>(clock::now() - shown_began).count();

    for (engine::GameObject* group : groups) group->set_active(false);
    engine.run_frames(10);
    const auto hidden_began = clock::now();
    for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) engine.frame();
    const double hidden = std::chrono::duration<double, std::micro>(clock::now() - hidden_began).count();

    const auto frames = static_cast<double>(state.iterations());
    state.counters["shown_us"] = shown / frames;
    state.counters["hidden_us"] = hidden / frames;
    state.counters["shown_over_hidden"] = hidden > 0.0 ? shown / hidden : 0.0;
}
BENCHMARK(BM_IdleFrameWithAndWithoutTheWorld)->Unit(benchmark::kMicrosecond);

void BM_GameManagerUDrivingUpdate(benchmark::State& state) {
    engine::Engine engine;
    // Level 6's road leads away from everything: nothing stops the bus.
    auto& gm = bench::start_driving(engine, 6);
    gm.playerNew->get_component<busline::PhysicsBus>()->hold_speed_kmh(60.0f);
    engine.run_frames(10);

    // The fuel step drains by each frame's time; keep the tank from running dry mid-run.
    for (auto _ : state) {
        gm.update();
        gm.fuelImage->set_fill_amount(0.6f);
    }
}
BENCHMARK(BM_GameManagerUDrivingUpdate)->Unit(benchmark::kNanosecond);

}  // namespace
