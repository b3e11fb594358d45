// A driving frame on a weak phone's stand-in: 960×540 under Mesa's software renderer, run with
// LP_NUM_THREADS=2 for a two-core phone. Levels 3 (a town), 11 (snow), 13 (a forest) and 20 (the
// last), by day and at midnight, at each graphics quality: the 3-D view, then the interface laid
// out, painted and drawn over it, then the frame handed over as a window's swap does (the
// offscreen target's end of frame, which waits for the GL), each timed. Target: at the quality
// the game picks for such a machine, the whole frame's median (wall time, present included)
// under 28.6 ms, the 35 fps budget. Reported apart: the present's own median, this thread's CPU
// time and that of every thread of the process (the rasteriser's among them), which a busy
// machine does not inflate as it does the wall time. BM_WeakPhoneQualityChoice plays a fresh
// install's first drive at that size as the window does and reports the quality its probe stores
// (`chosen`: 0 low, 1 medium, 2 high), the one the driving frames must meet the budget at.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "bench/frame_timing.hpp"
#include "bench/gameplay_support.hpp"
#include "bench/window_drawing.hpp"
#include "apps/frame_step.hpp"
#include "engine/core/engine.hpp"
#include "engine/render/gl.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/ui_painter.hpp"
#include "src/frontend/graphics_quality.hpp"
#include "src/gameplay/game_manager_u.hpp"
#include "src/platform/physics_bus.hpp"

namespace {

constexpr int width = 960, height = 540;

double median_of(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

/// Arguments: the level, 1 for midnight, and the graphics quality (0 low, 1 medium, 2 high).
void BM_WeakPhoneFrame(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const float time_of_day = state.range(1) != 0 ? 0.0f : 0.3f;
    const auto quality = static_cast<busline::GraphicsQuality>(state.range(2));
    std::string error;
    bench::WindowDrawing window(width, height, error);
    if (!error.empty()) return state.SkipWithError(error.c_str());
    engine::GlRenderer& renderer = *window.renderer;
    renderer.set_quality(busline::draw_quality(quality));

    engine::Engine engine;
    // Stored as the game stores it: the level is made for the quality too (its crowd, its snow).
    engine.store().set(busline::graphics_quality_key, static_cast<int>(quality));
    auto& gm = bench::start_driving(engine, level, time_of_day);
    gm.playerNew->get_component<busline::PhysicsBus>()->hold_speed_kmh(40.0f);
    engine.run_frames(35);

    std::vector<double> frame_ms, present_ms, thread_ms, process_ms;
    auto frame = [&](bool counted) {
        const double began = bench::wall_ms(), thread_began = bench::thread_cpu_ms(),
                     process_began = bench::process_cpu_ms();
        renderer.render(engine, width, height);
        const auto layout = engine::compute_layout(engine, width, height);
        renderer.draw_ui(engine::paint_ui(engine, layout, window.font), window.font.atlas());
        const double present_began = bench::wall_ms();
        window.target->end_frame();
        if (!counted) return;
        const double ended = bench::wall_ms();
        frame_ms.push_back(ended - began);
        present_ms.push_back(ended - present_began);
        thread_ms.push_back(bench::thread_cpu_ms() - thread_began);
        process_ms.push_back(bench::process_cpu_ms() - process_began);
    };
    // The first frames compile the shaders and upload meshes and textures.
    for (int i = 0; i <= bench::warm_up_frames; ++i) frame(false);
    for (auto _ : state) frame(true);

    state.counters["median_ms"] = median_of(frame_ms);
    state.counters["present_median_ms"] = median_of(present_ms);
    state.counters["median_cpu_ms"] = median_of(thread_ms);
    state.counters["median_all_threads_cpu_ms"] = median_of(process_ms);
    state.counters["draw_calls"] = renderer.draw_calls();
    state.counters["triangles"] = static_cast<double>(renderer.triangles());
}
BENCHMARK(BM_WeakPhoneFrame)
    ->ArgNames({"level", "night", "quality"})
    ->ArgsProduct({{3, 11, 13, 20}, {0, 1}, {0, 1, 2}})
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);

/// A fresh install's first drive, level 1 by day: its frames timed as the game times them (drawn
/// at high quality until one is stored, and read back) until the probe stores the quality.
void BM_WeakPhoneQualityChoice(benchmark::State& state) {
    std::string error;
    bench::WindowDrawing window(width, height, error);
    if (!error.empty()) return state.SkipWithError(error.c_str());
    engine::GlRenderer& renderer = *window.renderer;
    double chosen = -1.0, probed = 0.0;
    for (auto _ : state) {
        engine::Engine engine;
        bench::start_driving(engine, 1);
        busline::QualityProbe probe;
        std::vector<double> counted;
        for (int frame = 0; frame < 100 && !engine.store().has(busline::graphics_quality_key); ++frame) {
            busline::app::step(engine, width, height, 1.0 / 35.0);
            const double began = bench::wall_ms();
            renderer.set_quality(busline::draw_quality(busline::stored_graphics_quality(engine.store())));
            renderer.render(engine, width, height);
            const auto layout = engine::compute_layout(engine, width, height);
            renderer.draw_ui(engine::paint_ui(engine, layout, window.font), window.font.atlas());
            std::uint8_t pixel[4];
            glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
            const double ms = bench::wall_ms() - began;
            if (frame >= busline::QualityProbe::skipped_frames) counted.push_back(ms);
            probe.add(ms);
            if (const auto quality = probe.result()) engine.store().set(busline::graphics_quality_key, static_cast<int>(*quality));
        }
        chosen = engine.store().has(busline::graphics_quality_key) ? engine.store().get(busline::graphics_quality_key) : -1.0;
        probed = median_of(counted);
        window.target->end_frame();
    }
    state.counters["chosen"] = chosen;
    state.counters["probed_median_ms"] = probed;
}
BENCHMARK(BM_WeakPhoneQualityChoice)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
