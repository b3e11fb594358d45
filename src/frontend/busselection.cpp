/*
 * Reads the saved bus index, limited by the number of paints, and puts that paint into the body's
 * first material slot.
 */
#include "src/frontend/busselection.hpp"

#include "engine/core/engine.hpp"
#include "src/gameplay/saved_keys.hpp"

namespace busline {

void busselection::start() {
    if (Colors.empty()) return;
    const auto chosen = static_cast<std::size_t>(
        keys::saved_bus_index(engine().store(), keys::SelectedPlayer, static_cast<int>(Colors.size())));
    auto& materials = Body->materials;
    // A body without materials gets its first slot here; otherwise the slots after 0 keep their
    // materials.
    if (materials.empty())
        materials.push_back(Colors[chosen]);
    else
        materials.front() = Colors[chosen];
}

}  // namespace busline
