// The sound's work in a driving frame of level 3, the bus pulling hard with its horn blowing
// and the indicator ticking, traffic and birds about: on the main thread (the audio's frame
// step, which makes the diesel's and the horn's next blocks and hands every source to the
// device) and in the mixer (OpenAL mixing a frame's share of the output, then the master
// limiter). Target: the main thread's share of a busy frame under 50 µs headless.

#include <benchmark/benchmark.h>

#include "bench/gameplay_support.hpp"
#include "engine/core/engine.hpp"
#include "src/platform/physics_bus.hpp"

namespace {

constexpr int rate = 44100;
const int frame_samples = int(engine::Engine::default_frame_time * rate);

/// A driving level with everything sounding, on the loopback device.
struct BusyDrive {
    engine::Engine engine;
    busline::PhysicsBus* bus = nullptr;
    bool ready = false;

    BusyDrive() {
        if (!engine.audio().open_loopback(rate)) return;
        auto& gm = bench::start_driving(engine, 3);
        bus = gm.playerNew->get_component<busline::PhysicsBus>();
        bus->input().throttle = 1.0f;
        for (int i = 0; i < 70; ++i) {
            engine.frame();
            engine.audio().render(frame_samples);
        }
        bus->horn = true;
        bus->input().steer_right = true;
        for (int i = 0; i < 10; ++i) {
            engine.frame();
            engine.audio().render(frame_samples);
        }
        ready = true;
    }
};

void BM_AudioMainThread(benchmark::State& state) {
    BusyDrive drive;
    if (!drive.ready) return state.SkipWithError("no loopback device");
    const engine::Transform* ear = drive.engine.listener();
    for (auto _ : state) {
        state.PauseTiming();
        drive.engine.audio().render(frame_samples);  // the device plays a frame's share
        state.ResumeTiming();
        drive.engine.audio().update(engine::Engine::default_frame_time, ear);
    }
    state.SetLabel("per frame");
}
BENCHMARK(BM_AudioMainThread)->Unit(benchmark::kMicrosecond);

void BM_AudioMixer(benchmark::State& state) {
    BusyDrive drive;
    if (!drive.ready) return state.SkipWithError("no loopback device");
    const engine::Transform* ear = drive.engine.listener();
    for (auto _ : state) {
        state.PauseTiming();
        drive.engine.audio().update(engine::Engine::default_frame_time, ear);
        state.ResumeTiming();
        benchmark::DoNotOptimize(drive.engine.audio().render(frame_samples));
    }
    state.SetLabel("per frame");
}
BENCHMARK(BM_AudioMixer)->Unit(benchmark::kMicrosecond);

}  // namespace
