/*
 * Wraps another store and passes each call straight through, adding a tally of how often save() is
 * called. Setting values leaves the tally alone, so three sets followed by one save count 1.
 */
#pragma once

#include <memory>
#include <string_view>

#include "engine/store/store.hpp"

namespace busline::sim {

/// The real store, counting the game's explicit writes to storage so scenarios can check them.
class CountingStore : public engine::Store {
public:
    // Takes sole ownership of the inner store, which must not be null because each call uses it
    // unchecked.
    explicit CountingStore(std::unique_ptr<engine::Store> inner) : inner_(std::move(inner)) {}
    bool has(std::string_view key) const override { return inner_->has(key); }
    int get(std::string_view key) const override { return inner_->get(key); }
    void set(std::string_view key, int value) override { inner_->set(key, value); }
    void set_all(std::span<const Change> changes) override { inner_->set_all(changes); }
    void save() override {
        // Counted before the inner save runs, so an attempt that throws counts too.
        ++saves_;
        inner_->save();
    }
    bool keeps_values() const override { return inner_->keeps_values(); }
    bool written_elsewhere() const override { return inner_->written_elsewhere(); }
    bool take_recovery_notice() override { return inner_->take_recovery_notice(); }
    int saves() const { return saves_; }

private:
    std::unique_ptr<engine::Store> inner_;
    int saves_ = 0;
};

}  // namespace busline::sim
