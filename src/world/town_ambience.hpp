#pragma once
/// The town heard around the road: birds by day, crickets by night, and wind where it snows.
/// Each plays from a child named after its clip and fades with the hour and the dressing.

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace engine {
class AudioSource;
}

namespace busline {

class DayAndNightControl;
class zo_EnvirementManager;

class TownAmbience : public engine::Component {
public:
    engine::Ref<DayAndNightControl> day;
    engine::Ref<zo_EnvirementManager> environment;

    void start() override;
    void update() override;

private:
    enum Layer { birds, crickets, wind, layer_count };
    engine::AudioSource* layers_[layer_count] = {};
    float share_[layer_count] = {};
};

}  // namespace busline
