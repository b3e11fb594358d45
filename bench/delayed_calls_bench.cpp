// Delayed calls by name: what scheduling one costs as more of them wait, and what a frame costs
// while many wait and none is due. Scheduling should grow as O(log n); a frame should not grow
// at all, since a waiting call is only a heap slot.
//
// Iteration counts are fixed where the setup is big: the library's trial runs would otherwise
// schedule the million pending calls again for every trial.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "engine/core/engine.hpp"
#include "bench/bench_support.hpp"

namespace {

/// Counts the calls of its one operation.
class Ticker : public engine::Component {
public:
    Ticker() { register_call("Tick", [this] { ++ticks; }); }
    std::int64_t ticks = 0;
};

/// Never due during a run: a billion seconds of game time.
void schedule_far(Ticker& ticker, std::int64_t count) {
    for (std::int64_t i = 0; i < count; ++i) ticker.invoke("Tick", 1e9 + bench::scatter(i));
}

/// Cost of one invoke with `state.range(0)` calls already pending. Each new call is due before
/// every pending one, so it climbs all the way up the heap: the O(log n) worst case. The batch is
/// run again (untimed) at the end of each iteration, so the pending count stays put.
void BM_DelayedCallSchedule(benchmark::State& state) {
    constexpr int batch = 256;
    const std::int64_t pending = state.range(0);
    engine::Engine engine;
    auto& ticker = engine.create_object("Ticker").add_component<Ticker>();
    schedule_far(ticker, pending);

    double timed_seconds = 0.0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        for (int k = 0; k < batch; ++k) ticker.invoke("Tick", 1.0 - k * 1e-6);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
        state.SetIterationTime(took.count());
        timed_seconds += took.count();
        engine.delayed_calls().run_due(2.0);
    }

    const auto calls = static_cast<double>(state.iterations() * batch);
    state.counters["ns_per_call"] = timed_seconds * 1e9 / calls;
    state.SetComplexityN(pending);
    if (static_cast<double>(ticker.ticks) != calls) state.SkipWithError("a batch was not run");
    if (engine.delayed_calls().pending() != static_cast<std::size_t>(pending))
        state.SkipWithError("the pending count drifted");
}
BENCHMARK(BM_DelayedCallSchedule)
    ->RangeMultiplier(8)
    ->Range(1 << 10, 1 << 20)
    ->UseManualTime()
    ->Iterations(2000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oLogN);

/// A whole engine frame of a one-component scene while `state.range(0)` calls wait.
void BM_FrameWithPendingCalls(benchmark::State& state) {
    const std::int64_t pending = state.range(0);
    engine::Engine engine;
    auto& ticker = engine.create_object("Ticker").add_component<Ticker>();
    schedule_far(ticker, pending);
    engine.run_frames(5);

    for (auto _ : state) engine.frame();

    state.SetComplexityN(pending);
    if (ticker.ticks != 0) state.SkipWithError("a far call came due");
}
BENCHMARK(BM_FrameWithPendingCalls)
    ->Name("BM_FrameWithNoCallPending")
    ->Arg(0)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithPendingCalls)
    ->RangeMultiplier(8)
    ->Range(1 << 10, 1 << 20)
    ->Iterations(100000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::o1);

}  // namespace
