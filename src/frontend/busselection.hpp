#pragma once
/// Paints a bus body in the colour of the bus chosen to drive, when its scene starts.

#include <vector>

#include "engine/core/component.hpp"
#include "engine/render/material.hpp"
#include "engine/render/scene_view.hpp"

namespace busline {

class busselection : public engine::Component {
public:
    /// One paint per catalogue index.
    std::vector<engine::MaterialRef> Colors;
    /// The bus body that is painted.
    engine::Ref<engine::Renderer> Body;

    /// Gives Body the paint of "SelectedPlayer"; an index without a paint counts as bus 0.
    void start() override;
};

}  // namespace busline
