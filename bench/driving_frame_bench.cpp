// A driving frame as the window runs it: the engine's frame (input, physics, the game's hooks),
// the 3-D view with the minimap corner, then the interface laid out, painted and drawn over it,
// and the frame presented; level 3 (the motorway) and level 20, by day and at midnight
// (headlights and lamps on), at 1280×720 and at 960×540. Targets, under Xvfb with Mesa's
// software renderer: the whole frame's median (wall time) under 28 ms (the 35 fps budget); the
// CPU side (the engine's frame, the scene walk, culling, layout, painting, draw submission: this
// thread's CPU time) under 2 ms. The engine's frame and the present (waiting until the GL has
// drawn the frame, as the window's buffer swap does) are reported apart too, and so is the first
// frame, which compiles and uploads; draw calls and triangles reported, and the CPU time of all
// the process's threads (the software rasteriser's among them), which a busy machine does not
// inflate as it does the wall time. Run with LP_NUM_THREADS=2 for a two-core machine.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "bench/frame_timing.hpp"
#include "bench/gameplay_support.hpp"
#include "bench/window_drawing.hpp"
#include "engine/core/engine.hpp"
#include "engine/render/gl.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/ui_painter.hpp"
#include "src/frontend/level_selection_demo.hpp"
#include "src/gameplay/game_manager_u.hpp"
#include "src/platform/physics_bus.hpp"
#include "src/scenes/build_list.hpp"

namespace {

double median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

/// Arguments: the level, the frame's width (its height at 16:9), and 1 for midnight.
void BM_DrivingFrame(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const int width = static_cast<int>(state.range(1)), height = width * 9 / 16;
    const float time_of_day = state.range(2) != 0 ? 0.0f : 0.3f;
    std::string error;
    bench::WindowDrawing window(width, height, error);
    if (!error.empty()) return state.SkipWithError(error.c_str());
    engine::GlRenderer& renderer = *window.renderer;
    const engine::Font& font = window.font;

    engine::Engine engine;
    auto& gm = bench::start_driving(engine, level, time_of_day);
    gm.playerNew->get_component<busline::PhysicsBus>()->hold_speed_kmh(40.0f);
    engine.run_frames(35);

    double engine_ms = 0.0, scene_ms = 0.0, ui_build_ms = 0.0, present_ms = 0.0;
    // One frame as the window runs it; adds its engine frame's, scene pass's and interface
    // build's CPU time.
    auto draw = [&] {
        const double frame_began = bench::thread_cpu_ms();
        engine.frame();
        const double began = bench::thread_cpu_ms();
        engine_ms += began - frame_began;
        renderer.render(engine, width, height);
        const double ui_began = bench::thread_cpu_ms();
        const auto layout = engine::compute_layout(engine, width, height);
        const auto quads = engine::paint_ui(engine, layout, font);
        ui_build_ms += bench::thread_cpu_ms() - ui_began;
        scene_ms += ui_began - began;
        renderer.draw_ui(quads, font.atlas());
    };
    // The first frame compiles the shaders and uploads meshes and textures: its cost is its own.
    const double first_began = bench::wall_ms();
    draw();
    window.target->end_frame();
    state.counters["first_frame_ms"] = bench::wall_ms() - first_began;
    for (int i = 0; i < bench::warm_up_frames; ++i) {
        draw();
        window.target->end_frame();
    }

    engine_ms = scene_ms = ui_build_ms = 0.0;
    double cpu_ms = 0.0;
    std::vector<double> frame_ms, frame_cpu_ms, frame_process_ms;
    for (auto _ : state) {
        const double began = bench::wall_ms(), cpu_began = bench::thread_cpu_ms(), process_began = bench::process_cpu_ms();
        draw();
        const double cpu = bench::thread_cpu_ms() - cpu_began;
        cpu_ms += cpu;
        frame_cpu_ms.push_back(cpu);
        // Presents the frame, waiting for the GL, so that a frame's time is the whole frame's.
        const double present_began = bench::wall_ms();
        window.target->end_frame();
        present_ms += bench::wall_ms() - present_began;
        frame_ms.push_back(bench::wall_ms() - began);
        frame_process_ms.push_back(bench::process_cpu_ms() - process_began);
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = cpu_ms / frames;
    // Its parts: the engine's frame, the scene pass (walk, culling, submission) and the
    // interface's layout and paint; and the present's wall time.
    state.counters["engine_frame_cpu_ms"] = engine_ms / frames;
    state.counters["scene_cpu_ms"] = scene_ms / frames;
    state.counters["present_ms"] = present_ms / frames;
    state.counters["ui_build_cpu_ms"] = ui_build_ms / frames;
    state.counters["draw_calls"] = renderer.draw_calls();
    state.counters["median_ms"] = median(frame_ms);
    state.counters["median_cpu_ms"] = median(frame_cpu_ms);
    state.counters["median_all_threads_cpu_ms"] = median(frame_process_ms);
    state.counters["triangles"] = static_cast<double>(renderer.triangles());
}
BENCHMARK(BM_DrivingFrame)
    ->ArgNames({"level", "width", "night"})
    ->Args({3, 1280, 0})
    ->Args({3, 1280, 1})
    ->Args({20, 1280, 0})
    ->Args({20, 1280, 1})
    ->Args({3, 960, 0})
    ->Args({20, 960, 1})
    ->Iterations(60)
    ->Unit(benchmark::kMillisecond);

}  // namespace
