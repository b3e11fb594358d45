#pragma once
/// The world generator's random numbers: a small generator of our own (SplitMix64), so that a seed
/// makes the same world with every compiler and standard library, in the window and in the browser.

#include <cstdint>

namespace busline::world {

class Dice {
public:
    explicit Dice(std::uint64_t seed) : state_(seed) {}

    std::uint32_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32);
    }
    /// A number from 0 up to but not including 1.
    float unit() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }
    float between(float low, float high) { return low + (high - low) * unit(); }
    /// A whole number from `low` to `high`, both included.
    int whole(int low, int high) {
        if (high <= low) return low;
        return low + static_cast<int>(next() % static_cast<std::uint32_t>(high - low + 1));
    }
    bool chance(float p) { return unit() < p; }
    /// A generator of its own for one part of the world, so that adding a tree here does not
    /// move every building there.
    Dice fork(std::uint32_t salt) const { return Dice(state_ * 0x100000001B3ull + salt); }

private:
    std::uint64_t state_;
};

}  // namespace busline::world
