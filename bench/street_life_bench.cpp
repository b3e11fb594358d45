// The town's crowd and scenery traffic, one frame of them: everyone on the busiest level (12)
// walked on and every scenery car driven on, through the engine's frame. Target: under 0.5 ms a
// frame here, so that a weak phone, some five times slower, spends under a tenth of a 30 fps
// frame on them. Also reports how many there are.

#include <benchmark/benchmark.h>

#include "engine/core/engine.hpp"
#include "src/scenes/level_file.hpp"
#include "src/scenes/world_builder.hpp"
#include "src/scenes/world_dressing.hpp"
#include "src/world/world_generator.hpp"

namespace {

void BM_CrowdAndTrafficFrame(benchmark::State& state) {
    const auto& loaded = busline::scenes::default_level_file();
    if (!loaded.file) {
        state.SkipWithError(loaded.error.c_str());
        return;
    }
    const busline::world::GeneratedWorld world =
        busline::world::generate_world(busline::scenes::world_plan(*loaded.file, *loaded.file->level(static_cast<int>(state.range(0)))));
    engine::Engine engine;
    engine.scenes().set_build_list({{"GamePlay", [&world](engine::Engine& e) {
                                         auto& root = e.create_object("World");
                                         busline::scenes::people_the_streets(root, world);
                                         busline::scenes::drive_the_streets(root, world);
                                     }}});
    engine.scenes().load_now(0);
    engine.frame();
    for (auto _ : state) engine.frame(1.0 / 30.0);
    state.counters["people"] = static_cast<double>(world.walkers.size() + world.waiting.size());
    state.counters["cars"] = static_cast<double>(world.cars.size());
}
BENCHMARK(BM_CrowdAndTrafficFrame)->Arg(5)->Arg(12)->Unit(benchmark::kMicrosecond);

}  // namespace
