/*
 * Colliders register in a dense list, and each step measures them into boxes, sweeps those for
 * overlapping pairs and sets the result against the map left by the step before. Measuring,
 * comparing and storing finish before the first contact is delivered, so hooks see a settled
 * state. A pair is keyed by its two addresses in ascending order, while the references beside the
 * key tell whether the colliders are still the same ones.
 */
#include "engine/physics/trigger_contacts.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"

namespace engine {

namespace {

struct Box {
    Collider* collider;
    glm::vec3 low, high;  // the world-aligned bounds, for the sweep
    glm::vec3 centre;     // the oriented box itself
    glm::vec3 axis[3];    // unit axes
    glm::vec3 half;       // half extents along them
};

Box measure(Collider& collider) {
    Box box{&collider, {}, {}, {}, {}, {}};
    collider.world_bounds(box.low, box.high);
    const glm::mat4 m = collider.game_object().transform().local_to_world();
    box.centre = glm::vec3(m * glm::vec4(collider.center, 1.0f));
    // A column's length is the scale along that axis: a size of 2 under a scale of 3 gives a half
    // extent of 3. A zero scale leaves a zero axis, which parted() skips.
    for (int i = 0; i < 3; ++i) {
        const glm::vec3 column(m[i]);
        const float length = glm::length(column);
        box.axis[i] = length > 0.0f ? column / length : glm::vec3(0.0f);
        box.half[i] = 0.5f * collider.size[i] * length;
    }
    return box;
}

float reach(const Box& box, const glm::vec3& direction) {
    return box.half.x * std::abs(glm::dot(box.axis[0], direction)) +
           box.half.y * std::abs(glm::dot(box.axis[1], direction)) +
           box.half.z * std::abs(glm::dot(box.axis[2], direction));
}

/// Two oriented boxes overlap unless one of the fifteen separating axes parts them.
bool oriented_overlap(const Box& a, const Box& b) {
    const glm::vec3 between = b.centre - a.centre;
    auto parted = [&](const glm::vec3& direction) {
        if (glm::dot(direction, direction) < 1e-12f) return false;  // parallel edges: no axis
        // Both sides grow with the direction's length, so cross products need no normalising.
        return std::abs(glm::dot(between, direction)) > reach(a, direction) + reach(b, direction);
    };
    for (int i = 0; i < 3; ++i)
        if (parted(a.axis[i]) || parted(b.axis[i])) return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (parted(glm::cross(a.axis[i], b.axis[j]))) return false;
    return true;
}

bool overlap(const Box& a, const Box& b) {
    // X is left out because the sweep in step() has already established it.
    const bool bounds = a.low.y <= b.high.y && b.low.y <= a.high.y && a.low.z <= b.high.z && b.low.z <= a.high.z;
    return bounds && oriented_overlap(a, b);
}

}  // namespace

void TriggerContacts::add(Collider& collider) {
    if (slot_.count(&collider)) return;
    slot_[&collider] = running_.size();
    running_.push_back(&collider);
}

// The last collider fills the gap, so removal takes no shifting but changes the order. When the
// removed one was itself last, the size check keeps its erased slot from coming back.
void TriggerContacts::remove(Collider& collider) {
    auto it = slot_.find(&collider);
    if (it == slot_.end()) return;
    const std::size_t index = it->second;
    slot_.erase(it);
    running_[index] = running_.back();
    running_.pop_back();
    if (index < running_.size()) slot_[running_[index]] = index;
}

void TriggerContacts::step(Engine&) {
    std::vector<Box> boxes;
    boxes.reserve(running_.size());
    for (Collider* collider : running_) boxes.push_back(measure(*collider));
    std::sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.low.x < b.low.x; });

    std::map<Key, Pair> now;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        for (std::size_t j = i + 1; j < boxes.size() && boxes[j].low.x <= boxes[i].high.x; ++j) {
            Collider* a = boxes[i].collider;
            Collider* b = boxes[j].collider;
            if (!a->is_trigger && !b->is_trigger) continue;
            if (&a->game_object() == &b->game_object() || !overlap(boxes[i], boxes[j])) continue;
            // Sorting may present a pair either way round from step to step; one fixed order lets
            // the key find it again.
            if (b < a) std::swap(a, b);
            now.emplace(Key{a, b}, Pair{Ref<Collider>(a), Ref<Collider>(b)});
        }
    }

    // Hand out after the whole step was measured; what hooks destroy or move waits for them.
    std::vector<std::pair<ContactPhase, Pair>> deliveries;
    for (auto& [key, pair] : contacts_)
        if (!now.count(key) && pair.a && pair.b && pair.a->is_active_and_enabled() &&
            pair.b->is_active_and_enabled())
            deliveries.emplace_back(ContactPhase::exit, pair);
    for (auto& [key, pair] : now) {
        auto before = contacts_.find(key);
        // A new collider can get a freed one's address, so a matching key is not enough for stay.
        const bool lasting = before != contacts_.end() && before->second.a == pair.a && before->second.b == pair.b;
        deliveries.emplace_back(lasting ? ContactPhase::stay : ContactPhase::enter, pair);
    }
    // Stored before delivery, so contact_count() called from a hook gives this step's pairs.
    contacts_ = std::move(now);
    for (auto& [phase, pair] : deliveries)
        if (pair.a && pair.b) deliver_contact(phase, *pair.a, *pair.b);
}

}  // namespace engine
