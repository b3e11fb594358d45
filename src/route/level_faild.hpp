#pragma once
/// On the vehicle: shows a failure panel when it touches water.

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"

namespace busline {

class level_Faild : public engine::Component {
public:
    engine::Ref<engine::GameObject> Level_Faild_Panel;

    void on_trigger_enter(engine::Collider& other) override;
};

}  // namespace busline
