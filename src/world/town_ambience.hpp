#pragma once
/// The town heard around the road: birds by day, crickets by night, and wind where it snows.
/// Each layer fades with the hour and the dressing, and is made as it plays from several
/// voices: a far-off bed of birdsong with single birds calling over it at random moments and
/// places, crickets each singing and pausing on its own, and wind that gusts. Every voice sits
/// on a child named after its layer (Birds, Crickets, Wind), so the layer is metered as one.

#include <vector>

#include "engine/audio/synth.hpp"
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
    struct Voice {
        Layer layer;
        engine::AudioSource* source;
        /// Seconds until it next changes: a bird's next call, a cricket's or a gust's turn.
        float wait = 0.0f;
        /// Its share of the layer's volume now and where it is going.
        float level = 1.0f, target = 1.0f;
    };
    engine::AudioSource& add_voice(Layer layer, const char* name, bool loop);
    void run_voice(Voice& voice, float dt);
    float random(float from, float to) { return from + (to - from) * (0.5f + 0.5f * noise_.white()); }

    std::vector<Voice> voices_;
    float share_[layer_count] = {};
    engine::synth::Noise noise_{0xb1b5};
};

}  // namespace busline
