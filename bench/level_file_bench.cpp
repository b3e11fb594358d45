// Reading the levels file and checking every level against its rules (the route on the roads
// at every metre, the stops, the zones): the page does it once, right after its first frame, in
// one main-thread task. Target: under 20 ms on the desktop (a weak phone is some 10x slower, and
// a page's task should stay well under 200 ms).

#include <benchmark/benchmark.h>

#include "src/scenes/level_file.hpp"

namespace {

void BM_LoadLevelFile(benchmark::State& state) {
    const auto path = busline::scenes::default_level_file_path();
    for (auto _ : state) {
        const busline::scenes::LevelFileLoad loaded = busline::scenes::load_level_file(path);
        if (!loaded.file) {
            state.SkipWithError(loaded.error.c_str());
            return;
        }
        benchmark::DoNotOptimize(loaded.file->levels.data());
    }
}
BENCHMARK(BM_LoadLevelFile)->Unit(benchmark::kMillisecond);

}  // namespace
