// What the frame loop itself costs for each enabled component: 10,000 components whose hooks do
// nothing, so all that is left is the walk over the objects and the hook calls. A frame of the
// game's 1/35 s takes one or two fixed steps, so each component sees about 4.4 hook calls.
// Target: under 50 ns per enabled component per frame.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/engine.hpp"

namespace {

constexpr int components_per_object = 10;
constexpr int object_count = 1000;
constexpr double component_count = components_per_object * object_count;

/// Overrides every per-frame hook, with nothing in it.
class Idle : public engine::Component {
public:
    void fixed_update() override {}
    void update() override {}
    void late_update() override {}
    void on_gui() override {}
};

void fill(engine::GameObject& object) {
    for (int c = 0; c < components_per_object; ++c) object.add_component<Idle>();
}

/// Runs frames of a scene that `build` filled with 10,000 Idle components.
template <class Build>
void run(benchmark::State& state, Build build) {
    engine::Engine engine;
    engine.scenes().set_build_list({{"Bench", build}});
    engine.scenes().load_now("Bench");
    engine.run_frames(10);

    for (auto _ : state) engine.frame();

    // Seconds per component and frame, shown as e.g. "22ns".
    state.counters["per_component"] =
        benchmark::Counter(component_count, benchmark::Counter::kIsIterationInvariantRate |
                                                benchmark::Counter::kInvert);
}

/// 1,000 root objects side by side.
void BM_FrameFlat(benchmark::State& state) {
    run(state, [](engine::Engine& e) {
        for (int i = 0; i < object_count; ++i) fill(e.create_object("Flat" + std::to_string(i)));
    });
}
BENCHMARK(BM_FrameFlat)->Unit(benchmark::kMicrosecond);

/// 100 roots, each with a chain of 9 descendants: 1,000 objects, ten levels deep.
void BM_FrameChains(benchmark::State& state) {
    run(state, [](engine::Engine& e) {
        for (int i = 0; i < object_count / 10; ++i) {
            engine::GameObject* o = &e.create_object("Chain" + std::to_string(i));
            fill(*o);
            for (int depth = 1; depth < 10; ++depth) {
                o = &o->add_child("Link");
                fill(*o);
            }
        }
    });
}
BENCHMARK(BM_FrameChains)->Unit(benchmark::kMicrosecond);

/// 10 roots with 99 direct children each, like a canvas full of widgets.
void BM_FrameWide(benchmark::State& state) {
    run(state, [](engine::Engine& e) {
        for (int i = 0; i < object_count / 100; ++i) {
            auto& root = e.create_object("Canvas" + std::to_string(i));
            fill(root);
            for (int child = 1; child < 100; ++child) fill(root.add_child("Widget"));
        }
    });
}
BENCHMARK(BM_FrameWide)->Unit(benchmark::kMicrosecond);

}  // namespace
