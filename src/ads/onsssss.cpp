#include "src/ads/onsssss.hpp"

namespace busline {

onsssss::onsssss() {
    register_call("a", [this] { a(); });
}

void onsssss::on_enable() {
    // A showing starts the wait over: the call of an earlier showing is dropped.
    cancel_invoke("a");
    invoke("a", 5.0);
}

void onsssss::a() {
    m->set_active(true);
    m2->set_active(false);
    mm->set_active(false);
}

}  // namespace busline
