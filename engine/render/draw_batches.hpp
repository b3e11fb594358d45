#pragma once
/// Things drawn alike gathered into batches, so that one instanced draw covers each: the same
/// part of the same mesh, with the same texture, colour, glow and lamps. A batch stands where its
/// first member came in the order given (nearest first, for the opaque pass), its members in that
/// order too.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

/// What must be the same for two things to be drawn together.
struct BatchKey {
    const void* mesh = nullptr;
    int first_index = 0, index_count = 0;
    unsigned texture = 0;
    /// The lamps that light it, a bit each.
    unsigned lamps = 0;
    glm::vec4 color{1.0f};
    glm::vec3 emission{0.0f};
    bool double_sided = false;
    bool operator==(const BatchKey&) const = default;
};

struct DrawBatch {
    /// The members' places in DrawBatches::order.
    std::size_t first = 0, count = 0;
};

class DrawBatches {
public:
    /// Groups the things whose keys are `keys`, in that order.
    void group(const std::vector<BatchKey>& keys);
    /// Makes each of `count` things a batch of its own, in order.
    void one_each(std::size_t count);
    const std::vector<DrawBatch>& batches() const { return batches_; }
    /// Indices into the keys given, batch after batch.
    const std::vector<std::uint32_t>& order() const { return order_; }

private:
    std::vector<DrawBatch> batches_;
    std::vector<std::uint32_t> order_;
    /// Per key given, the batch it joins; per batch, its members so far.
    std::vector<std::uint32_t> batch_of_, sizes_, filled_;
};

}  // namespace engine
