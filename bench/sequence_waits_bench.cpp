// Timed sequences waiting on wait_seconds(1000): what starting one costs as more of them wait,
// and what a frame costs while many wait and none is due (it should not grow: a waiting
// sequence is only a heap slot).
//
// Sequences that only wait belong to a component outside the scene. Ending a component stops its
// sequences one at a time, and each stop walks all the sequences of that component, so a scene
// component holding a million of them would make the teardown, not the frames, the slow part.
// BM_HideWithSequences and BM_FinishTogether measure that walk.
//
// Iteration counts are fixed where the setup is big: the library's trial runs would otherwise
// start the million waiting sequences again for every trial.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "engine/core/engine.hpp"
#include "bench/bench_support.hpp"

namespace {

class Waiter : public engine::Component {};

engine::Sequence wait_then_count(std::int64_t& resumed, double seconds) {
    co_await engine::wait_seconds(seconds);
    ++resumed;
}

/// Cost of one start_sequence with `state.range(0)` sequences already waiting. The new sequence
/// runs to its wait_seconds(1000), which ends before every waiting one's, so it climbs all the
/// way up the heap. Each iteration then moves the clock on 1000 s (untimed) and lets the batch
/// finish, so the waiting count stays put.
void BM_SequenceStart(benchmark::State& state) {
    constexpr int batch = 256;
    const std::int64_t waiting = state.range(0);
    Waiter idle_owner;
    engine::Engine engine;
    auto& waiter = engine.create_object("Waiter").add_component<Waiter>();
    std::int64_t resumed_far = 0;
    for (std::int64_t i = 0; i < waiting; ++i)
        engine.sequences().start(idle_owner, wait_then_count(resumed_far, 1e12 + bench::scatter(i)), {});

    std::int64_t resumed = 0;
    double timed_seconds = 0.0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        for (int k = 0; k < batch; ++k) waiter.start_sequence(wait_then_count(resumed, 1000.0));
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
        state.SetIterationTime(took.count());
        timed_seconds += took.count();
        // Only the clock and the sequences: a 1000 s frame through the engine would take
        // 50,000 fixed steps.
        engine.clock().set_time_scale(3001.0);
        engine.clock().begin_frame(1.0);
        engine.sequences().resume_due();
    }

    const auto starts = static_cast<double>(state.iterations() * batch);
    state.counters["ns_per_start"] = timed_seconds * 1e9 / starts;
    state.SetComplexityN(waiting);
    if (static_cast<double>(resumed) != starts) state.SkipWithError("a batch did not finish");
    if (resumed_far != 0) state.SkipWithError("a far wait came due");
    if (engine.sequences().count() != static_cast<std::size_t>(waiting))
        state.SkipWithError("the waiting count drifted");
}
BENCHMARK(BM_SequenceStart)
    ->RangeMultiplier(8)
    ->Range(1 << 10, 1 << 20)
    ->UseManualTime()
    ->Iterations(2000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oLogN);

/// A whole engine frame of a one-component scene while `state.range(0)` sequences wait on
/// wait_seconds(1000). The iterations are fixed so the clock stays short of 1000 s
/// (20,000 frames of 1/35 s are 571 s).
void BM_FrameWithWaitingSequences(benchmark::State& state) {
    const std::int64_t waiting = state.range(0);
    Waiter idle_owner;
    engine::Engine engine;
    engine.create_object("Waiter").add_component<Waiter>();
    std::int64_t resumed = 0;
    for (std::int64_t i = 0; i < waiting; ++i)
        engine.sequences().start(idle_owner, wait_then_count(resumed, 1000.0), {});
    engine.run_frames(5);

    for (auto _ : state) engine.frame();

    state.SetComplexityN(waiting);
    if (resumed != 0) state.SkipWithError("a wait ran out during the run");
}
BENCHMARK(BM_FrameWithWaitingSequences)
    ->Name("BM_FrameWithNoSequenceWaiting")
    ->Arg(0)
    ->Iterations(20000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithWaitingSequences)
    ->RangeMultiplier(8)
    ->Range(1 << 10, 1 << 20)
    ->Iterations(20000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::o1);

/// Hiding an object whose one component has `state.range(0)` waiting sequences: every one of
/// them is stopped, at a steady cost each, so the whole grows linearly.
void BM_HideWithSequences(benchmark::State& state) {
    const std::int64_t count = state.range(0);
    engine::Engine engine;
    auto& object = engine.create_object("Waiter");
    auto& waiter = object.add_component<Waiter>();
    std::int64_t resumed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        object.set_active(true);
        for (std::int64_t i = 0; i < count; ++i)
            waiter.start_sequence(wait_then_count(resumed, 1000.0));
        state.ResumeTiming();
        object.set_active(false);
    }
    // Seconds per stopped sequence, shown as e.g. "150ns".
    state.counters["per_sequence"] = benchmark::Counter(
        static_cast<double>(count),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetComplexityN(count);
    if (engine.sequences().count() != 0) state.SkipWithError("sequences survived the hide");
}
BENCHMARK(BM_HideWithSequences)
    ->RangeMultiplier(4)
    ->Range(64, 4096)
    ->MinTime(0.1)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

/// One frame in which all `state.range(0)` sequences of one component end their wait and finish,
/// at a steady cost each, so the whole grows linearly.
void BM_FinishTogether(benchmark::State& state) {
    const std::int64_t count = state.range(0);
    engine::Engine engine;
    auto& waiter = engine.create_object("Waiter").add_component<Waiter>();
    engine.run_frames(2);
    std::int64_t resumed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (std::int64_t i = 0; i < count; ++i)
            waiter.start_sequence(wait_then_count(resumed, 0.0));
        state.ResumeTiming();
        engine.frame();
    }
    state.counters["per_sequence"] = benchmark::Counter(
        static_cast<double>(count),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetComplexityN(count);
    if (resumed != count * state.iterations()) state.SkipWithError("a sequence did not finish");
}
BENCHMARK(BM_FinishTogether)
    ->RangeMultiplier(4)
    ->Range(64, 4096)
    ->MinTime(0.1)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

}  // namespace
