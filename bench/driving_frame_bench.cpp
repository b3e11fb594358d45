// A driving frame of level 3 at 1280×720 as the window draws it: the 3-D view with the minimap
// corner, then the interface laid out, painted and drawn over it. Targets, under Xvfb with
// Mesa's software renderer: the whole frame (wall time) under 28 ms (the 35 fps budget); the CPU
// side (the scene walk, culling, layout, painting, draw submission: this thread's CPU time) under
// 2 ms. The first frame, which compiles and uploads, is reported apart; draw calls reported.

#include <benchmark/benchmark.h>

#include "bench/frame_timing.hpp"
#include "bench/gameplay_support.hpp"
#include "engine/core/engine.hpp"
#include "engine/render/gl.hpp"
#include "engine/render/gl_renderer.hpp"
#include "engine/render/offscreen.hpp"
#include "engine/ui/font.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/ui_painter.hpp"
#include "src/frontend/level_selection_demo.hpp"
#include "src/gameplay/game_manager_u.hpp"
#include "src/platform/physics_bus.hpp"
#include "src/scenes/build_list.hpp"

namespace {

void BM_DrivingFrameLevel3(benchmark::State& state) {
    std::string error;
    auto target = engine::Offscreen::create(1280, 720, error);
    if (!target) return state.SkipWithError(("no GLES 3.0 offscreen context: " + error).c_str());
    engine::GlRenderer renderer;
    engine::Font font;
    font.load(engine::Font::default_path());

    engine::Engine engine;
    auto& gm = bench::start_driving(engine, 3);
    gm.playerNew->get_component<busline::PhysicsBus>()->hold_speed_kmh(40.0f);
    engine.run_frames(35);

    double scene_ms = 0.0, ui_build_ms = 0.0;
    // One frame as the window draws it; adds its scene pass's and interface build's CPU time.
    auto draw = [&] {
        const double began = bench::thread_cpu_ms();
        renderer.render(engine, 1280, 720);
        const double ui_began = bench::thread_cpu_ms();
        const auto layout = engine::compute_layout(engine, 1280, 720);
        const auto quads = engine::paint_ui(engine, layout, font);
        ui_build_ms += bench::thread_cpu_ms() - ui_began;
        scene_ms += ui_began - began;
        renderer.draw_ui(quads, font.atlas());
    };
    // The first frame compiles the shaders and uploads meshes and textures: its cost is its own.
    const double first_began = bench::wall_ms();
    draw();
    glFinish();
    state.counters["first_frame_ms"] = bench::wall_ms() - first_began;
    for (int i = 0; i < bench::warm_up_frames; ++i) {
        draw();
        glFinish();
    }

    scene_ms = ui_build_ms = 0.0;
    double cpu_ms = 0.0;
    for (auto _ : state) {
        const double began = bench::thread_cpu_ms();
        draw();
        cpu_ms += bench::thread_cpu_ms() - began;
        // Waits for the GPU, so that a frame's time is the whole frame's.
        glFinish();
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = cpu_ms / frames;
    // Its parts: the scene pass (walk, culling, submission) and the interface's layout and paint.
    state.counters["scene_cpu_ms"] = scene_ms / frames;
    state.counters["ui_build_cpu_ms"] = ui_build_ms / frames;
    state.counters["draw_calls"] = renderer.draw_calls();
}
BENCHMARK(BM_DrivingFrameLevel3)->Iterations(60)->Unit(benchmark::kMillisecond);

}  // namespace
