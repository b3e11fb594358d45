// One 1280×720 frame of ~300 lit boxes, a ground plane, the sky and a minimap corner, drawn
// offscreen with GLES (software GL under Xvfb in CI, so the wall time says little about a phone;
// the CPU time of `render` on this thread and the draw calls are the numbers to watch). The boxes
// come in two colours of one mesh, so each colour is one instanced draw. The first frame, which
// compiles and uploads, is reported apart; the frame's wall time includes the wait for the GL
// (the offscreen target's end of frame, as a window's swap), reported apart too.

#include <benchmark/benchmark.h>

#include "bench/frame_timing.hpp"
#include "engine/core/engine.hpp"
#include "engine/render/gl_renderer.hpp"
#include "engine/render/offscreen.hpp"
#include "engine/render/gl.hpp"
#include "src/world/textures.hpp"

namespace {

void build_scene(engine::Engine& scene) {
    busline::world::register_textures();
    auto sky = engine::make_material("Sky", engine::find_shader("Skybox"));
    sky->color = {0.3f, 0.5f, 0.85f, 1.0f};
    scene.render_settings().skybox = sky;

    auto& camera = scene.create_object("Main Camera");
    camera.transform().local_position = {0, 6, -30};
    camera.transform().local_rotation = glm::angleAxis(glm::radians(10.0f), glm::vec3(1, 0, 0));
    camera.add_component<engine::Camera>();
    auto& minimap = scene.create_object("MiniMap Camera");
    minimap.transform().local_position = {0, 120, 40};
    minimap.transform().local_rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
    auto& minimap_camera = minimap.add_component<engine::Camera>();
    minimap_camera.depth = 1;
    minimap_camera.rect = {0.75f, 0.7f, 0.23f, 0.28f};

    auto& sun = scene.create_object("Sun");
    sun.transform().local_rotation = glm::angleAxis(glm::radians(50.0f), glm::vec3(1, 0.3f, 0));
    sun.add_component<engine::Light>();

    auto& ground = scene.create_object("Ground");
    ground.add_component<engine::MeshFilter>().mesh = std::make_shared<engine::MeshData>(engine::make_plane(400, 400));
    auto grass = engine::make_material("Grass");
    grass->main_texture = engine::texture("grass");
    ground.add_component<engine::Renderer>().materials = {grass};

    const auto box = std::make_shared<engine::MeshData>(engine::make_box({2, 2, 2}, {0, 1, 0}));
    const engine::MaterialRef colours[] = {engine::make_material("Red"), engine::make_material("Grey")};
    colours[0]->color = {0.8f, 0.2f, 0.2f, 1.0f};
    colours[1]->color = {0.6f, 0.6f, 0.6f, 1.0f};
    for (int i = 0; i < 300; ++i) {
        auto& object = scene.create_object("Box");
        object.transform().local_position = {static_cast<float>(i % 20 - 10) * 6.0f, 0.0f, static_cast<float>(i / 20) * 6.0f};
        object.add_component<engine::MeshFilter>().mesh = box;
        object.add_component<engine::Renderer>().materials = {colours[i % 2]};
    }
}

void BM_RenderThreeHundredBoxes(benchmark::State& state) {
    std::string error;
    auto target = engine::Offscreen::create(1280, 720, error);
    if (!target) {
        state.SkipWithError(("no GLES 3.0 offscreen context: " + error).c_str());
        return;
    }
    engine::GlRenderer renderer;
    engine::Engine scene;
    build_scene(scene);

    // The first frame compiles the shaders and uploads meshes and textures: its cost is its own.
    const double first_began = bench::wall_ms();
    renderer.render(scene, 1280, 720);
    glFinish();
    state.counters["first_frame_ms"] = bench::wall_ms() - first_began;
    for (int i = 0; i < bench::warm_up_frames; ++i) {
        renderer.render(scene, 1280, 720);
        glFinish();
    }

    double cpu_ms = 0.0, frame_ms = 0.0, present_ms = 0.0;
    for (auto _ : state) {
        const double began = bench::thread_cpu_ms(), wall_began = bench::wall_ms();
        renderer.render(scene, 1280, 720);
        cpu_ms += bench::thread_cpu_ms() - began;
        // Waits for the GPU, so that a frame's time is the whole frame's.
        const double present_began = bench::wall_ms();
        target->end_frame();
        present_ms += bench::wall_ms() - present_began;
        frame_ms += bench::wall_ms() - wall_began;
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["render_cpu_ms"] = cpu_ms / frames;
    state.counters["frame_ms"] = frame_ms / frames;
    state.counters["present_ms"] = present_ms / frames;
    state.counters["draw_calls"] = renderer.draw_calls();
}
BENCHMARK(BM_RenderThreeHundredBoxes)->Iterations(100)->Unit(benchmark::kMillisecond);

}  // namespace
