#pragma once
/// A text slot over named texts in memory, as the browser's storage keeps them, with switches to
/// make it refuse: the text store's tests run on it.

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/store/text_store.hpp"

namespace test_support {

/// Named texts, as the browser's storage keeps them, with switches to make it refuse.
struct Shelf {
    std::map<std::string, std::string> items;
    std::vector<std::string> written;  // every text a write put in place, in order
    bool refuse_reads = false;
    bool refuse_writes = false;
    /// An older copy of the slot's text, as the browser's second copy may be: read once the
    /// current text is kept aside.
    std::optional<std::string> older;
    /// Who else writes the slot, as the other tab of the game holding the lock.
    std::string writer;
};

class ShelfSlot : public engine::TextSlot {
public:
    ShelfSlot(Shelf& shelf, std::string name) : shelf_(shelf), name_(std::move(name)) {}

    std::string name() const override { return name_; }

    Contents read() override {
        if (shelf_.refuse_reads) return {false, std::nullopt, "storage is off", {}};
        auto it = shelf_.items.find(name_);
        if (it == shelf_.items.end()) return {true, std::nullopt, {}, shelf_.writer};
        return {true, it->second, {}, shelf_.writer};
    }

    bool write(const std::string& text, std::string& error) override {
        if (shelf_.refuse_writes) {
            error = "quota exceeded";
            return false;
        }
        shelf_.items[name_] = text;
        shelf_.written.push_back(text);
        return true;
    }

    bool keep_aside(std::string& aside_name, std::string& error) override {
        if (shelf_.refuse_writes) {
            error = "quota exceeded";
            return false;
        }
        for (int n = 1;; ++n) {
            std::string aside = name_ + ".damaged-" + std::to_string(n);
            if (shelf_.items.count(aside)) continue;
            shelf_.items[aside] = std::move(shelf_.items[name_]);
            shelf_.items.erase(name_);
            if (shelf_.older) shelf_.items[name_] = *std::exchange(shelf_.older, std::nullopt);
            aside_name = aside;
            return true;
        }
    }

private:
    Shelf& shelf_;
    std::string name_;
};

}  // namespace test_support
