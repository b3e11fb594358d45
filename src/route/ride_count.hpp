#pragma once
/// The passengers of a run, counted as the player sees them: each waiting passenger who reaches
/// the bus's door is aboard, those still walking are waiting, and at the stand they have been
/// carried. The passengers' readout on the driving screen shows the count; with the time driven and the fines paid
/// it makes the level-complete panel's summary.

#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/ui/widgets.hpp"

namespace busline {

class Passengers;
class pickupPoints;

class RideCount : public engine::Component {
public:
    void update() override;

    int aboard() const { return aboard_; }
    int waiting() const { return waiting_; }
    /// Passengers brought to their stop, or aboard when the level ends at a station.
    int carried() const { return carried_ > 0 ? carried_ : aboard_; }
    /// Game seconds driven: while the driving screen shows.
    float driven_seconds() const { return driven_; }
    /// Coins the balance lost since the scene started: the fines.
    int fines() const { return fines_; }

    /// "3 passengers carried", the time and the fines, for the end of the level.
    std::string summary() const;
    /// "2 aboard · 1 waiting", for the driving screen.
    std::string count_text() const;

private:
    /// A stop's passengers count as waiting from when the bus is this near it.
    static constexpr float near_stop = 25.0f;

    /// A stop of the level as the count reads it, its components looked up once.
    struct Stop {
        engine::Ref<engine::GameObject> stop;
        engine::Ref<pickupPoints> station;
        /// A station's (else the end stand's), so a station removed is read again.
        bool at_station = false;
        /// The station's people of this level, or the stand's drop-off people.
        engine::Ref<engine::GameObject> people;
        std::size_t people_count = 0;
        std::vector<engine::Ref<Passengers>> walkers;
    };

    void count();
    bool bus_at(const engine::GameObject& stop);
    /// Whether the stops read for `group` still stand as they were read.
    bool stops_current(const engine::GameObject& group, int level) const;
    void read_stops(engine::GameObject& group, int level);

    engine::Ref<engine::GameObject> bus_;
    /// The level's stops, read again when the level or its groups change.
    std::vector<Stop> stops_;
    engine::Ref<engine::GameObject> stops_group_;
    std::size_t stops_group_size_ = 0;
    int stops_level_ = 0;

    int aboard_ = 0, waiting_ = 0, carried_ = 0, fines_ = 0;
    float driven_ = 0.0f;
    int last_cash_ = 0;
    bool cash_seen_ = false;
};

/// Writes the summary of the RideCount it is given into its own object's text whenever it is
/// shown: the level-complete panel's line.
class RideSummary : public engine::Component {
public:
    engine::Ref<RideCount> ride;
    void on_enable() override;
};

}  // namespace busline
