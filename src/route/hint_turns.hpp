#pragma once
/// The level's hints, one banner at a time: once the player drives, each hint the level set-up
/// left shown stays a few seconds and goes, and the next comes. The route hint follows the guide:
/// it leads to the station, and after the pickup it comes back leading to the stand.

#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"

namespace busline {

class HintTurns : public engine::Component {
public:
    /// The hints in the order they are shown; the level set-up says which of them are up.
    std::vector<engine::Ref<engine::GameObject>> hints;
    /// The hint that names the next stop; its text is rewritten for each stop.
    engine::Ref<engine::GameObject> route_hint;
    /// How long each hint stays, in game seconds; the first of `hints`, which writes itself out,
    /// stays longer.
    float first_seconds = 7.0f;
    float seconds = 4.0f;

    void update() override;

    /// The route hint's words for `stop` ("station", "stand").
    static std::string route_text(const std::string& stop);

private:
    void show_next();

    std::vector<engine::Ref<engine::GameObject>> queue_;
    bool started_ = false;
    /// The level set-up showed the route hint.
    bool route_given_ = false;
    float shown_for_ = 0.0f;
    float stays_ = 0.0f;
    std::string stop_;
};

}  // namespace busline
