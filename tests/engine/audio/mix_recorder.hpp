#pragma once
// Plays an engine's frames and keeps each frame's share of its loopback mix, carrying the
// fraction of a sample over from frame to frame, as the runner's --audio-out does.

#include <cmath>
#include <vector>

#include "engine/core/engine.hpp"

namespace engine_test {

class MixRecorder {
public:
    MixRecorder(engine::Engine& engine, int rate) : engine_(engine), rate_(rate) {}

    /// Plays `seconds` of frames (whole frames, rounded) and returns their mix.
    std::vector<float> listen(double seconds) {
        std::vector<float> out;
        const int frames = int(std::lround(seconds / engine::Engine::default_frame_time));
        for (int i = 0; i < frames; ++i) {
            engine_.frame();
            due_ += engine::Engine::default_frame_time * rate_;
            const auto part = engine_.audio().render(int(due_));
            due_ -= int(due_);
            out.insert(out.end(), part.begin(), part.end());
        }
        return out;
    }

private:
    engine::Engine& engine_;
    int rate_;
    double due_ = 0.0;
};

}  // namespace engine_test
