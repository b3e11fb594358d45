/*
 * Polls the stored balance every frame and rewrites the label only when the balance differs from
 * the one last shown.
 */
#include "src/frontend/onsuccess.hpp"

#include <string>

#include "engine/core/engine.hpp"
#include "src/gameplay/saved_keys.hpp"

namespace busline {

void Onsuccess::on_enable() { show(engine().store().get(keys::TotalCash)); }

void Onsuccess::update() {
    const int balance = engine().store().get(keys::TotalCash);
    if (balance != shown_) show(balance);
}

void Onsuccess::show(int balance) {
    T->text = std::to_string(balance);
    shown_ = balance;
}

}  // namespace busline
