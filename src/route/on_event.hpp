#pragma once
/// Relays its own enabling and disabling, and anything entering or leaving its volume, to lists
/// of calls wired by the scene. It looks at no tag.

#include <functional>
#include <vector>

#include "engine/core/component.hpp"

namespace busline {

class OnEvent : public engine::Component {
public:
    using Calls = std::vector<std::function<void()>>;
    Calls onEnable;
    Calls onDisable;
    Calls onTriggerEnter;
    Calls onTriggerExit;

    void on_enable() override { run(onEnable); }
    void on_disable() override { run(onDisable); }
    void on_trigger_enter(engine::Collider&) override { run(onTriggerEnter); }
    void on_trigger_exit(engine::Collider&) override { run(onTriggerExit); }

private:
    static void run(const Calls& calls) {
        for (auto& call : calls) call();
    }
};

}  // namespace busline
