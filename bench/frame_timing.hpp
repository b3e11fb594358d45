#pragma once
/// What the drawing benchmarks share: the CPU time of this thread (the GL driver's own threads
/// are not in it), of the whole process, and wall time, in milliseconds.

#include <chrono>
#include <ctime>

namespace bench {

inline double thread_cpu_ms() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

/// The CPU time of every thread of the process: with software GL, the rasteriser's threads too,
/// so the frame's whole cost whatever else the machine is running.
inline double process_cpu_ms() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

inline double wall_ms() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

/// Frames drawn after the first and before the measured ones, so that nothing the first frames
/// still set up (shaders compiled, meshes and textures uploaded) is averaged into a steady frame.
constexpr int warm_up_frames = 5;

}  // namespace bench
