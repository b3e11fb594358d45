/*
 * Turns one step's raw touches into exit, enter and stay calls. While the step is measured,
 * touches are only collected; the hand-out then sorts them and walks them beside the previous
 * sorted list, so a single pass settles which pairs ended, began or lasted.
 */
#include "engine/physics/contact_list.hpp"

#include <algorithm>

#include "engine/physics/collider.hpp"

namespace engine {

void ContactList::touching(std::uint64_t a_number, Collider& a, std::uint64_t b_number, Collider& b) {
    // The smaller number goes first, so 7 touching 3 and 3 touching 7 both become the key (3, 7).
    if (a_number < b_number)
        found_.push_back({{a_number, b_number}, &a, &b});
    else
        found_.push_back({{b_number, a_number}, &b, &a});
}

void ContactList::hand_out() {
    std::sort(found_.begin(), found_.end(), [](const Found& x, const Found& y) { return x.key < y.key; });
    // A pair may be reported more than once; sorting has put equal keys side by side, as unique
    // needs.
    found_.erase(std::unique(found_.begin(), found_.end(), [](const Found& x, const Found& y) { return x.key == y.key; }),
                 found_.end());

    // Registration numbers are never given twice, so a key that lasts is the same two colliders.
    auto running = [](const Contact& c) {
        return c.a && c.b && c.a->is_active_and_enabled() && c.b->is_active_and_enabled();
    };
    next_.clear();
    ended_.clear();
    entered_.clear();
    auto was = contacts_.begin();
    for (const Found& now : found_) {
        // With (1,2) and (1,5) before and (1,5) and (2,3) now, (1,2) ends, (1,5) is carried over
        // and (2,3) enters.
        for (; was != contacts_.end() && was->key < now.key; ++was)
            if (running(*was)) ended_.push_back(std::move(*was));
        if (was != contacts_.end() && was->key == now.key) {
            next_.push_back(std::move(*was++));
        } else {
            // An index stays right when next_ grows and after the swap below, where it refers to
            // contacts_.
            entered_.push_back(next_.size());
            next_.push_back({now.key, Ref<Collider>(now.a), Ref<Collider>(now.b)});
        }
    }
    for (; was != contacts_.end(); ++was)
        if (running(*was)) ended_.push_back(std::move(*was));
    contacts_.swap(next_);
    found_.clear();

    // Hooks may hide, move or destroy what they are told about; each call checks again.
    for (const Contact& c : ended_)
        if (running(c)) deliver_contact(ContactPhase::exit, *c.a, *c.b);
    for (std::size_t i : entered_)
        if (running(contacts_[i])) deliver_contact(ContactPhase::enter, *contacts_[i].a, *contacts_[i].b);
    for (const Contact& c : contacts_)
        if (running(c)) deliver_contact(ContactPhase::stay, *c.a, *c.b);
}

}  // namespace engine
