#pragma once
/// The engine's random source: one generator per engine, seeded so that tests and scenarios can
/// replay the same numbers.

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    explicit Random(std::uint32_t seed = std::random_device{}()) : generator_(seed) {}

    void seed(std::uint32_t seed) { generator_.seed(seed); }
    /// A whole number from `min` up to but not including `max_exclusive` (`min` when the range is empty).
    int range(int min, int max_exclusive) {
        if (max_exclusive <= min) return min;
        return std::uniform_int_distribution<int>(min, max_exclusive - 1)(generator_);
    }
    /// A number from 0 up to but not including 1.
    float value() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(generator_); }

private:
    std::mt19937 generator_;
};

}  // namespace engine
