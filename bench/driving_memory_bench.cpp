// Memory while driving: level 3 at 1280×720 for 60 game seconds at 60 km/h, each frame drawn as
// the window draws it (the 3-D view, the minimap, the interface) and waited for, as a window's
// buffer swap waits. Target: the process's peak resident memory (VmHWM) under 150 MB, and no
// growth from frame to frame. The peak is the whole process's: run this benchmark alone
// (--benchmark_filter=DrivingMemory) for the game's own figure. Apart from it: the anonymous
// memory (the heap and private mappings: the game's data, and the GL driver's buffers) and the
// file-mapped memory (the program's and the libraries' code, the GL driver's the largest), and
// the heap the allocator hands out at the end.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <fstream>
#include <string>

#include "bench/gameplay_support.hpp"
#include "bench/window_drawing.hpp"
#include "engine/core/engine.hpp"
#include "engine/render/gl.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/ui_painter.hpp"
#include "src/gameplay/game_manager_u.hpp"
#include "src/platform/physics_bus.hpp"

namespace {

/// A line of /proc/self/status ("VmHWM", "VmRSS") in megabytes.
double status_mb(const std::string& key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key + ":", 0) == 0) return std::stod(line.substr(key.size() + 1)) / 1024.0;
    return 0.0;
}

void BM_DrivingMemory(benchmark::State& state) {
    constexpr int width = 1280, height = 720;
    constexpr double frame_time = 1.0 / 35.0;
    std::string error;
    bench::WindowDrawing window(width, height, error);
    if (!error.empty()) return state.SkipWithError(error.c_str());
    double settled_mb = 0.0, end_mb = 0.0;
    for (auto _ : state) {
        engine::Engine engine;
        auto& gm = bench::start_driving(engine, 3);
        gm.playerNew->get_component<busline::PhysicsBus>()->hold_speed_kmh(60.0f);
        const int frames = static_cast<int>(60.0 / frame_time);
        for (int i = 0; i < frames; ++i) {
            engine.frame(frame_time);
            window.renderer->render(engine, width, height);
            const auto layout = engine::compute_layout(engine, width, height);
            window.renderer->draw_ui(engine::paint_ui(engine, layout, window.font), window.font.atlas());
            window.target->end_frame();
            // Ten seconds in, every mesh and texture of the drive is up and every shader made.
            if (i == 350) settled_mb = status_mb("VmRSS");
        }
        end_mb = status_mb("VmRSS");
    }
    state.counters["peak_MB"] = status_mb("VmHWM");
    state.counters["anonymous_MB"] = status_mb("RssAnon");
    state.counters["file_mapped_MB"] = status_mb("RssFile");
    state.counters["heap_in_use_MB"] = static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0);
    state.counters["growth_after_10s_MB"] = end_mb - settled_mb;
    state.counters["goal_MB"] = 150.0;
}
BENCHMARK(BM_DrivingMemory)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
