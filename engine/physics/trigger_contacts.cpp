#include "engine/physics/trigger_contacts.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"

namespace engine {

namespace {

struct Box {
    Collider* collider;
    glm::vec3 low, high;
};

void gather(GameObject& object, std::vector<Box>& boxes) {
    if (!object.active_self()) return;
    for (std::size_t i = 0; i < object.component_count(); ++i) {
        auto* collider = dynamic_cast<Collider*>(&object.component(i));
        if (!collider || !collider->is_active_and_enabled()) continue;
        Box box{collider, {}, {}};
        collider->world_bounds(box.low, box.high);
        boxes.push_back(box);
    }
    for (std::size_t i = 0; i < object.child_count(); ++i) gather(object.child(i), boxes);
}

bool overlap(const Box& a, const Box& b) {
    return a.low.y <= b.high.y && b.low.y <= a.high.y && a.low.z <= b.high.z && b.low.z <= a.high.z;
}

}  // namespace

void TriggerContacts::step(Engine& engine) {
    std::vector<Box> boxes;
    for (std::size_t i = 0; i < engine.root_count(); ++i) gather(engine.root(i), boxes);
    std::sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.low.x < b.low.x; });

    std::map<Key, Pair> now;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        for (std::size_t j = i + 1; j < boxes.size() && boxes[j].low.x <= boxes[i].high.x; ++j) {
            Collider* a = boxes[i].collider;
            Collider* b = boxes[j].collider;
            if (!a->is_trigger && !b->is_trigger) continue;
            if (&a->game_object() == &b->game_object() || !overlap(boxes[i], boxes[j])) continue;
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
        const bool lasting = before != contacts_.end() && before->second.a == pair.a && before->second.b == pair.b;
        deliveries.emplace_back(lasting ? ContactPhase::stay : ContactPhase::enter, pair);
    }
    contacts_ = std::move(now);
    for (auto& [phase, pair] : deliveries)
        if (pair.a && pair.b) deliver_contact(phase, *pair.a, *pair.b);
}

}  // namespace engine
