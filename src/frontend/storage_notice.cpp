#include "src/frontend/storage_notice.hpp"

#include "engine/core/engine.hpp"

namespace busline {

void StorageNotice::awake() { game_object().set_active(!engine().store().keeps_values()); }

}  // namespace busline
