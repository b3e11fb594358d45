#pragma once
/// A loading read-out, "Loading: N%", that climbs once a second of real time in random steps of
/// 15 to 29 up to 100. It shows no real progress: the numbers are only there to look alive.
/// It writes to the text label on its own object.

#include "engine/core/component.hpp"
#include "engine/core/sequence.hpp"

namespace busline {

class Loadper : public engine::Component {
public:
    /// The percentage shown, 0..100; back to 0 each time the object is shown.
    int per = 0;

    /// Starts the read-out over at "Loading: 0%".
    void on_enable() override;

private:
    /// One step a second of real time, so a frozen game clock does not stop the read-out.
    engine::Sequence Per();
    /// Writes "Loading: " + per + "%" to the label on this object.
    void show();
};

}  // namespace busline
