#pragma once
/// The camera rail: a camera glides from a start pose towards one of an ordered list of stops;
/// next and previous step along the list with wrap-around. The same component carries the stat
/// bars of the rail stops: an upgrade that raises a bar for 500 points, and an indicator toggle.
///
/// `isLerp`, `i` and `Instance` are class-wide: every rail reads and writes the same values.

#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"

namespace busline {

class lerp_cam_main : public engine::Component {
public:
    /// Points one upgrade costs.
    static constexpr int upgrade_price = 500;
    /// How far one upgrade raises a bar.
    static constexpr float upgrade_step = 5.0f;

    lerp_cam_main();

    /// Game seconds per unit of glide progress; a whole glide lasts twice this.
    float transitionDuration = 3.5f;
    /// The rail stops, each giving a position and a rotation; at least one.
    std::vector<engine::Ref<engine::GameObject>> target;
    /// The panels ResetPanals puts back; at least one.
    std::vector<engine::Ref<engine::GameObject>> horsePnl;
    /// One per rail stop; the first child of its first child is the indicator Armor switches.
    std::vector<engine::Ref<engine::GameObject>> horses;
    /// The pose every glide step interpolates from.
    engine::Ref<engine::GameObject> initialPos;
    /// The camera that is moved.
    engine::Ref<engine::GameObject> lerpCam;
    /// A glide has been requested and not yet started.
    static inline bool isLerp = false;
    /// Index of the current rail stop.
    static inline int i = 0;
    /// The rail created last (published at its scene start).
    static inline engine::Ref<lerp_cam_main> Instance;
    /// The notice shown when an upgrade cannot be paid; hidden again after 1 s.
    engine::Ref<engine::GameObject> notCoins;

    /// Requests the first glide, publishes the rail and puts it on stop 0.
    void start() override;
    /// Starts a glide when one was requested; a glide still running goes on beside it.
    void update() override;

    /// Requests a glide to the next stop (after the last, the first).
    void LerpNext();
    /// Requests a glide to the previous stop (before the first, the last).
    void LerpPreviouse();
    /// Back to stop 0 without a new glide: a running glide turns towards it.
    void ChangeIndex();
    /// Hides every entry of horsePnl, then shows entry 0.
    void ResetPanals();
    /// Switches the indicator of the current stop.
    void Armor();
    /// Upgrades stat `btn` of the current stop with the slider under the button just pressed,
    /// when "score" holds 500 points; otherwise shows notCoins.
    void Pluse(std::string btn);
    /// The glide: one step per frame until its progress reaches 2, reading `i` at every step.
    engine::Sequence Transition();

private:
    /// Hides notCoins; asked for 1 s after it was shown.
    void ResetPnl();
    int stop_count() const { return static_cast<int>(target.size()); }
};

}  // namespace busline
