#pragma once
/// The road-rule zone handler on the player's bus: pedestrians, toll plazas, the speed-limited
/// motorway, speed cameras, failure zones, refuel points and parking stands, each a trigger
/// volume named by its tag.

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/ui/widgets.hpp"

namespace busline {

class PassengerTrigger : public engine::Component {
public:
    PassengerTrigger();

    /// The handler on the bus; the stations and the gameplay controller reach it here.
    static inline engine::Ref<PassengerTrigger> instance;

    engine::Ref<engine::GameObject> warmingPanel;
    /// Toll barriers; each carries a state machine that stays disabled until the barrier opens.
    engine::Ref<engine::GameObject> TollPlaza;
    engine::Ref<engine::GameObject> TollPlaza2;
    engine::Ref<engine::GameObject> SpeedLimitText;
    engine::Ref<engine::GameObject> OverSpeedText;
    /// True from a speed-limit volume until a motorway exit.
    bool MotorWayStarted = false;
    /// While true a speed camera may fine; the first fine clears it for the scene's life.
    bool cashDeductCounter = true;
    /// True while the bus stands in a refuel point; the fuel drain stops meanwhile.
    static inline bool RefuelBool = false;
    engine::Ref<engine::GameObject> RefuelCompleted;
    /// True once the tank became full during this visit of a refuel point.
    static inline bool Refueling = false;
    engine::Ref<engine::Image> ParkingImage;
    engine::Ref<engine::GameObject> Enoughfueling;

    void awake() override;
    void start() override;
    void on_trigger_enter(engine::Collider& other) override;
    void on_trigger_stay(engine::Collider& other) override;
    void on_trigger_exit(engine::Collider& other) override;

    void OpenTollPlaza();
    void OpenTollPlaza2();
    void ShowLevelFailed();
    engine::Sequence ShowSpeedLimitText();
    engine::Sequence ShowOverSpeedText();
    engine::Sequence ShowRefuelDone();
    engine::Sequence EnoughFuel();

private:
    void speeding_fine();
    void refuelling_step();
    /// Lets the barrier's state machine play its opening, and its motor be heard.
    void open_barrier(engine::GameObject& barrier);
    /// Shows `notice` for `seconds` of game time.
    engine::Sequence show_for(engine::Ref<engine::GameObject> notice, double seconds);

    /// Set when a refill first reaches full; the spare gauge then stays as it is.
    bool D = false;
};

}  // namespace busline
