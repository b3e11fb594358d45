#include "src/frontend/busselection.hpp"

#include "engine/core/engine.hpp"
#include "src/gameplay/saved_keys.hpp"

namespace busline {

void busselection::start() {
    const int chosen = engine().store().get(keys::SelectedPlayer);
    if (chosen < 0 || chosen >= static_cast<int>(Colors.size())) return;
    auto& materials = Body->materials;
    if (materials.empty())
        materials.push_back(Colors[chosen]);
    else
        materials.front() = Colors[chosen];
}

}  // namespace busline
