/*
 * Reads the balance on enabling only; a later change appears the next time the object is enabled.
 */
#include "src/frontend/onsuccess.hpp"

#include <string>

#include "engine/core/engine.hpp"
#include "src/gameplay/saved_keys.hpp"

namespace busline {

void Onsuccess::on_enable() { T->text = std::to_string(engine().store().get(keys::TotalCash)); }

}  // namespace busline
