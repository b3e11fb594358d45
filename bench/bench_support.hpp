#pragma once
/// What the scheduling benchmarks share.

#include <cstdint>

namespace bench {

/// 0..999 s, scattered over `i`, so a heap is not filled in order.
inline double scatter(std::int64_t i) {
    return static_cast<double>((static_cast<std::uint64_t>(i) * 2654435761u) % 1000);
}

}  // namespace bench
