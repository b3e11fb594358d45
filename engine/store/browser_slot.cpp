#include "engine/store/browser_slot.hpp"

#ifndef __EMSCRIPTEN__
#error "browser_slot.cpp is for the web build; the desktop store is sqlite_store.cpp"
#endif

#include <emscripten.h>

#include <utility>

// Each call catches what the browser throws (SecurityError when storage is off,
// QuotaExceededError when it is full) and copies the message into `error`: C++ sees a failure,
// never a JS exception.
// Texts come back through a buffer we own, so nothing is allocated on the JS side to be freed.

/// The item's UTF-8 length (copied to `out` when it fits with its terminator); -1 when there is
/// no such item; -2 when storage refused.
EM_JS(int, busline_storage_read, (const char* key, char* out, int out_size, char* error,
                                  int error_size), {
    try {
        var text = localStorage.getItem(UTF8ToString(key));
        if (text === null) return -1;
        var bytes = lengthBytesUTF8(text);
        if (bytes < out_size) stringToUTF8(text, out, out_size);
        return bytes;
    } catch (e) {
        stringToUTF8(String(e), error, error_size);
        return -2;
    }
});

/// 1 when the item now holds `text`, 0 when storage refused.
EM_JS(int, busline_storage_write, (const char* key, const char* text, int text_size, char* error,
                                   int error_size), {
    try {
        localStorage.setItem(UTF8ToString(key), UTF8ToString(text, text_size));
        return 1;
    } catch (e) {
        stringToUTF8(String(e), error, error_size);
        return 0;
    }
});

/// Moves the item to "<key>.damaged-N" for the first free N and returns N; 0 when it could not.
/// The copy is made in JS, so the text is kept exactly, even where it is not valid UTF-8 to us.
EM_JS(int, busline_storage_keep_aside, (const char* key, char* error, int error_size), {
    try {
        var name = UTF8ToString(key);
        var text = localStorage.getItem(name);
        if (text === null) throw new Error("the item is gone");
        for (var n = 1;; ++n) {
            var aside = name + ".damaged-" + n;
            if (localStorage.getItem(aside) !== null) continue;
            localStorage.setItem(aside, text);
            localStorage.removeItem(name);
            return n;
        }
    } catch (e) {
        stringToUTF8(String(e), error, error_size);
        return 0;
    }
});

namespace engine {

namespace {

/// Room for the browser's message about a refusal.
struct ErrorText {
    char text[256] = "";
    int size() const { return static_cast<int>(sizeof text); }
};

}  // namespace

TextSlot::Contents BrowserSlot::read() {
    ErrorText error;
    std::string buffer(4096, '\0');
    // Another tab may write between measuring and copying; then measure again.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int size = static_cast<int>(buffer.size());
        const int bytes =
            busline_storage_read(key_.c_str(), buffer.data(), size, error.text, error.size());
        if (bytes == -2) return {false, std::nullopt, error.text};
        if (bytes == -1) return {true, std::nullopt, {}};
        if (static_cast<std::size_t>(bytes) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(bytes));
            return {true, std::move(buffer), {}};
        }
        buffer.assign(static_cast<std::size_t>(bytes) + 1, '\0');
    }
    return {false, std::nullopt, "it kept changing while being read"};
}

bool BrowserSlot::write(const std::string& text, std::string& error) {
    ErrorText message;
    if (busline_storage_write(key_.c_str(), text.c_str(), static_cast<int>(text.size()),
                              message.text, message.size()))
        return true;
    error = message.text;
    return false;
}

bool BrowserSlot::keep_aside(std::string& aside_name, std::string& error) {
    ErrorText message;
    int n = busline_storage_keep_aside(key_.c_str(), message.text, message.size());
    if (n == 0) {
        error = message.text;
        return false;
    }
    aside_name = key_ + ".damaged-" + std::to_string(n);
    return true;
}

std::unique_ptr<TextStore> open_browser_store() {
    return TextStore::open(std::make_unique<BrowserSlot>("busline.store"));
}

}  // namespace engine
