/*
 * Groups equal keys with a counting sort: one pass numbers the batches by first appearance and
 * counts them, the next lays them end to end, the last puts each index into its batch's range.
 * Either way of filling replaces the result of the call before, while the member vectors keep
 * their capacity.
 */
#include "engine/render/draw_batches.hpp"

#include <cstdint>
#include <cstring>
#include <functional>
#include <unordered_map>

namespace engine {

namespace {

/// A float's bits (std::bit_cast, which the web build's library lacks).
std::uint32_t bits_of(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Hashes only part of the key: things differing just in index_count, alpha, emission or
// double_sided collide, and BatchKey's == keeps them apart.
struct KeyHash {
    std::size_t operator()(const BatchKey& k) const {
        std::size_t h = std::hash<const void*>()(k.mesh);
        const auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
        mix(static_cast<std::size_t>(k.first_index));
        mix(k.texture);
        mix(k.lamps);
        // The shifts bind tighter than ^; without them equal red and green would cancel out.
        mix(bits_of(k.color.r) ^ bits_of(k.color.g) << 1 ^ bits_of(k.color.b) << 2);
        return h;
    }
};

}  // namespace

void DrawBatches::group(const std::vector<BatchKey>& keys) {
    std::unordered_map<BatchKey, std::uint32_t, KeyHash> index;
    index.reserve(keys.size());
    batch_of_.resize(keys.size());
    sizes_.clear();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const auto [it, added] = index.try_emplace(keys[i], static_cast<std::uint32_t>(sizes_.size()));
        if (added) sizes_.push_back(0);
        batch_of_[i] = it->second;
        ++sizes_[it->second];
    }
    batches_.resize(sizes_.size());
    std::size_t next = 0;
    for (std::size_t b = 0; b < sizes_.size(); ++b) {
        batches_[b] = {next, sizes_[b]};
        next += sizes_[b];
    }
    filled_.assign(sizes_.size(), 0);
    order_.resize(keys.size());
    // Going through the keys in order keeps members in order: keys A B A give batches {0,2} and
    // {2,1}, and order 0, 2, 1.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::uint32_t b = batch_of_[i];
        order_[batches_[b].first + filled_[b]++] = static_cast<std::uint32_t>(i);
    }
}

void DrawBatches::one_each(std::size_t count) {
    batches_.resize(count);
    order_.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        batches_[i] = {i, 1};
        order_[i] = static_cast<std::uint32_t>(i);
    }
}

}  // namespace engine
