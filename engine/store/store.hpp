#pragma once
/// The persistent settings store: integer values under case-sensitive text keys.
/// Every `set` has reached storage when it returns; `save` exists because the game calls it.

#include <map>
#include <span>
#include <string>
#include <string_view>

namespace engine {

class Store {
public:
    virtual ~Store() = default;
    virtual bool has(std::string_view key) const = 0;
    /// The value under `key`; an absent key reads 0.
    virtual int get(std::string_view key) const = 0;
    /// One value of a change the game makes in one step.
    struct Change {
        std::string_view key;
        int value;
    };

    /// Replaces any previous value; durable before it returns.
    virtual void set(std::string_view key, int value) = 0;
    /// Sets every value of `changes` in one write, durable before it returns: storage holds all
    /// of them or, should the program be killed during the write, none. A purchase, a reward
    /// with its unlock.
    virtual void set_all(std::span<const Change> changes) = 0;
    /// Writes the store to storage (already done by every `set`).
    virtual void save() = 0;
    /// False when what is set will not outlive the program: no storage could be had.
    virtual bool keeps_values() const { return true; }
    /// True when another instance of the game writes the store: this one read what was saved and
    /// keeps its own changes in memory (`keeps_values` is false then too).
    virtual bool written_elsewhere() const { return false; }
    /// True once after the store found damage when it opened, kept it aside and went on with
    /// what could be read: the first screen that asks tells the player.
    virtual bool take_recovery_notice() { return false; }
};

/// A store that answers reads from its copy of the values in memory; the stores derived from it
/// add where the copy is kept.
class CachedStore : public Store {
public:
    using Values = std::map<std::string, int, std::less<>>;

    bool has(std::string_view key) const override { return values_.find(key) != values_.end(); }
    int get(std::string_view key) const override {
        auto it = values_.find(key);
        return it == values_.end() ? 0 : it->second;
    }

protected:
    /// Puts `value` under `key` in the copy; returns the key as the copy keeps it.
    const std::string& remember(std::string_view key, int value) {
        auto it = values_.find(key);
        if (it == values_.end()) it = values_.emplace(std::string(key), value).first;
        it->second = value;
        return it->first;
    }

    Values values_;
};

/// A store that lives in memory only: for tests that do not look at the disk.
class MemoryStore : public CachedStore {
public:
    void set(std::string_view key, int value) override { remember(key, value); }
    void set_all(std::span<const Change> changes) override {
        for (const Change& c : changes) remember(c.key, c.value);
    }
    void save() override { ++saves_; }
    /// How often `save` was called: the game's explicit writes are observable.
    int saves() const { return saves_; }

private:
    int saves_ = 0;
};

}  // namespace engine
