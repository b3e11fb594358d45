#include "src/ads/onsssss.hpp"

namespace busline {

onsssss::onsssss() {
    register_call("a", [this] {
        if (call_.current()) a();
    });
}

void onsssss::on_enable() {
    call_.scheduled();
    invoke("a", 5.0);
}

void onsssss::a() {
    m->set_active(true);
    m2->set_active(false);
    mm->set_active(false);
}

}  // namespace busline
