#pragma once
/// An animation state machine, as far as the game drives it: named bool parameters that its
/// transitions follow. The clips it plays are drawn by the renderer.

#include <map>
#include <string>
#include <string_view>

#include "engine/core/component.hpp"

namespace engine {

class Animator : public Component {
public:
    /// An unknown parameter reads false.
    bool get_bool(std::string_view name) const {
        auto it = bools_.find(name);
        return it != bools_.end() && it->second;
    }
    void set_bool(std::string_view name, bool value) { bools_[std::string(name)] = value; }

private:
    std::map<std::string, bool, std::less<>> bools_;
};

}  // namespace engine
