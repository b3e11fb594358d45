#pragma once
/// The menu's notice that progress will not be kept: shown only while the store has no storage
/// behind it (a browser that refuses storage, a folder the game cannot write to), so that the
/// player learns it before playing, not after.

#include "engine/core/component.hpp"

namespace busline {

class StorageNotice : public engine::Component {
public:
    void awake() override;
};

}  // namespace busline
