#include "src/startup/loadper.hpp"

#include <algorithm>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/ui/widgets.hpp"

namespace busline {

void Loadper::on_enable() {
    per = 0;
    show();
    start_sequence(Per(), "Per");
}

engine::Sequence Loadper::Per() {
    for (;;) {
        co_await engine::wait_realtime(1.0);
        // Another writer may have pushed it past 100; bring it back without a new draw.
        if (per > 100)
            per = 100;
        else
            per = std::min(per + engine().random().range(15, 30), 100);
        show();
    }
}

void Loadper::show() {
    engine::Ref<engine::Text> label(game_object().get_component<engine::Text>());
    label->text = "Loading: " + std::to_string(per) + "%";
}

}  // namespace busline
