/*
 * Hides the listed pop-ups at each enable; an empty list does nothing.
 */
#include "src/ads/popupsown.hpp"

namespace busline {

void Popupsown::on_enable() {
    for (auto& popup : popups) popup->set_active(false);
}

}  // namespace busline
