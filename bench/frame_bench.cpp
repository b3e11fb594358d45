// One idle frame of the gameplay scene: the level is on screen and nobody touches anything.
// Target: under 20 µs of CPU per frame. And the gameplay controller's own share of a driving
// frame (back key and fuel step): under 1 µs.

#include <benchmark/benchmark.h>

#include <cstddef>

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

void BM_GameplayIdleFrame(benchmark::State& state) {
    // A fresh program, so the gameplay scene publishes its own level holder as it does when it
    // is started without the menu.
    busline::scenes::reset_program_state();
    engine::Engine engine;
    engine.scenes().set_build_list(busline::scenes::build_list());
    engine.scenes().load_now("GamePlay");
    // Past the scene start and the extra cube, which appears after 2 s.
    engine.run_frames(100);

    for (auto _ : state) engine.frame();

    std::size_t components = 0;
    for (std::size_t i = 0; i < engine.root_count(); ++i)
        components += count_components(engine.root(i));
    state.counters["components"] = static_cast<double>(components);
    if (engine.scenes().active_name() != "GamePlay")
        state.SkipWithError("the gameplay scene was left");
}
BENCHMARK(BM_GameplayIdleFrame)->Unit(benchmark::kMicrosecond);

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
