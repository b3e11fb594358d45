/*
 * Turns `P` on at each enable and never turns it off.
 */
#include "src/ads/ondisabb.hpp"

namespace busline {

void Ondisabb::on_enable() { P->set_active(true); }

}  // namespace busline
