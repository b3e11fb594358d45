#pragma once
/// The menu's notice that progress will not be kept: shown only while the store keeps nothing it
/// is given (a browser that refuses storage, a folder the game cannot write to, another window or
/// tab of the game holding the store), so that the player learns it before playing, not after.
/// Once after the store found its file damaged and went on with what it could read, the notice
/// says that instead, on the first menu of the run.

#include "engine/core/component.hpp"

namespace busline {

class StorageNotice : public engine::Component {
public:
    /// Said when the device gives the store no storage.
    static constexpr const char* nowhere = "Progress will not be kept: this device gives the game nowhere to save it.";
    /// Said when another window or tab of the game writes the store.
    static constexpr const char* elsewhere = "Progress will not be kept: the game is open in another window or tab.";
    /// Said once when the saved progress was damaged and what could be read of it was kept.
    static constexpr const char* damaged = "Your progress file was damaged; what could be read was kept";

    void awake() override;
};

}  // namespace busline
