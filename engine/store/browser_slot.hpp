#pragma once
/// The settings store in a web page: its text is one item of the browser's `localStorage`.
/// Web build only (Emscripten); the desktop keeps its store in SQLite.
///
/// localStorage is synchronous, so a `set` is in the browser's hands when it returns and a reload
/// finds it; putting it on the phone's disk is the browser's job. Where the browser refuses storage
/// (disabled, some private modes, quota full) a call fails with the browser's message instead of
/// throwing, and the store keeps its values in memory. Tabs of the game share the item and each
/// writes its whole copy, so with two tabs open the last one to write wins.

#include "engine/store/text_store.hpp"

#include <memory>
#include <string>
#include <utility>

namespace engine {

/// A text slot in `localStorage` under one key; damaged texts move to "<key>.damaged-N", the first
/// N not yet taken.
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

/// The game's store in the browser, under the key "busline.store".
std::unique_ptr<TextStore> open_browser_store();

}  // namespace engine
