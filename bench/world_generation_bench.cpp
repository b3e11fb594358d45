// Generating a level's world from the levels file and its seed. Target: under 100 ms a level.
// Also reports what the world holds: triangles, draw pieces, solids.

#include <benchmark/benchmark.h>

#include "src/scenes/level_file.hpp"
#include "src/scenes/world_builder.hpp"
#include "src/world/world_generator.hpp"

namespace {

void BM_GenerateWorld(benchmark::State& state) {
    const auto& loaded = busline::scenes::default_level_file();
    if (!loaded.file) {
        state.SkipWithError(loaded.error.c_str());
        return;
    }
    const auto plan = busline::scenes::world_plan(*loaded.file, *loaded.file->level(static_cast<int>(state.range(0))));
    std::size_t triangles = 0, pieces = 0, solids = 0;
    for (auto _ : state) {
        const busline::world::GeneratedWorld world = busline::world::generate_world(plan);
        triangles = 0;
        for (const auto* list : {&world.pieces, &world.scenery})
            for (const auto& piece : *list) triangles += piece.mesh.indices.size() / 3;
        pieces = world.pieces.size() + world.scenery.size();
        solids = world.solids.size();
        benchmark::DoNotOptimize(world.pieces.data());
    }
    state.counters["triangles"] = static_cast<double>(triangles);
    state.counters["pieces"] = static_cast<double>(pieces);
    state.counters["solids"] = static_cast<double>(solids);
}
BENCHMARK(BM_GenerateWorld)->Arg(3)->Arg(13)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace
