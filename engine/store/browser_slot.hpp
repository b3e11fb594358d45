#pragma once
/// The settings store in a web page: its text is one item of the browser's `localStorage`.
/// Web build only (Emscripten); the desktop keeps its store in SQLite.
///
/// localStorage is synchronous, so a `set` is in the browser's hands when it returns and a reload
/// finds it; but it reaches the disk lazily, so every write also goes to IndexedDB with strict
/// durability, and at start the newer sound copy wins (see browser_slot.cpp), also when IndexedDB
/// answers only after the game has started. Where the browser refuses localStorage but not
/// IndexedDB the store lives in IndexedDB alone; where it refuses both (disabled, some private
/// modes, quota full) a call fails with the browser's message instead of throwing, and the store
/// keeps its values in memory. One tab of the game
/// writes the store, the one holding its Web Lock; another tab reads it and writes nothing.

#include "engine/store/text_store.hpp"

#include <memory>
#include <string>
#include <utility>

namespace engine {

/// A text slot in `localStorage` under one key, with its durable copy in IndexedDB; damaged texts
/// move to "<key>.damaged-N" in `localStorage`, the first N not yet taken.
class BrowserSlot : public TextSlot {
public:
    explicit BrowserSlot(std::string key) : key_(std::move(key)) {}

    std::string name() const override { return key_; }
    Contents read() override;
    bool write(const std::string& text, std::string& error) override;
    bool keep_aside(std::string& aside_name, std::string& error) override;

private:
    std::string key_;
};

/// Reads the durable copies of the stores (IndexedDB answers later than the page starts), then
/// calls `then`: open the store from there. A browser without IndexedDB calls it all the same.
void load_durable_copies(void (*then)());

/// The game's store in the browser, under the key "busline.store".
std::unique_ptr<TextStore> open_browser_store();

}  // namespace engine
