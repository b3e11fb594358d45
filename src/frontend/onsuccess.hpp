#pragma once
/// A coin read-out: shows the stored balance each time it is shown, and again whenever the balance
/// changes while it is (the first-run balance is written at the scene's start, after the menu
/// first shows it).

#include <optional>

#include "engine/core/component.hpp"
#include "engine/ui/widgets.hpp"

namespace busline {

class Onsuccess : public engine::Component {
public:
    engine::Ref<engine::Text> T;

    /// T shows "TotalCash" as a whole number.
    void on_enable() override;
    void update() override;

private:
    void show(int balance);
    std::optional<int> shown_;
};

}  // namespace busline
