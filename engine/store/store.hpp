#pragma once
/// The persistent settings store: integer values under case-sensitive text keys.
/// Every `set` has reached storage when it returns; `save` exists because the game calls it.

#include <map>
#include <string>
#include <string_view>

namespace engine {

class Store {
public:
    virtual ~Store() = default;
    virtual bool has(std::string_view key) const = 0;
    /// The value under `key`; an absent key reads 0.
    virtual int get(std::string_view key) const = 0;
    /// Replaces any previous value; durable before it returns.
    virtual void set(std::string_view key, int value) = 0;
    /// Writes the store to storage (already done by every `set`).
    virtual void save() = 0;
};

/// A store that lives in memory only: for tests that do not look at the disk.
class MemoryStore : public Store {
public:
    bool has(std::string_view key) const override { return values_.find(key) != values_.end(); }
    int get(std::string_view key) const override {
        auto it = values_.find(key);
        return it == values_.end() ? 0 : it->second;
    }
    void set(std::string_view key, int value) override { values_[std::string(key)] = value; }
    void save() override { ++saves_; }
    /// How often `save` was called: the game's explicit writes are observable.
    int saves() const { return saves_; }

private:
    std::map<std::string, int, std::less<>> values_;
    int saves_ = 0;
};

}  // namespace engine
