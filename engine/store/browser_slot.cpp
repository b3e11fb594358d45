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

// Each copy of the store carries a generation, counted up by every write: localStorage holds
// "<key>" and "<key>.generation", IndexedDB (database "busline", object store "slots") a record
// {text, generation} under the key. localStorage reaches the disk lazily, so a browser killed
// soon after a write may lose it there; IndexedDB writes with strict durability reach the disk
// before they complete. At start the newer copy is read; when it is damaged it is kept aside and
// the older one read instead, so the newer sound copy wins.
//
// IndexedDB answers later than the page starts. The game waits for it a moment (it answers in
// a few milliseconds where it works), then starts from localStorage alone; when IndexedDB answers
// after that with a newer copy, the newer one wins all the same: it goes into localStorage, and a
// page that has written nothing since starts again on it (otherwise the game's own later writes
// are the newest). A browser that refuses localStorage keeps the store in IndexedDB alone, and
// then the game waits for IndexedDB longer.

/// Reads every durable copy into Module.buslineDurable, then calls busline_durable_ready. A
/// browser without IndexedDB (or one that never answers) starts the game all the same.
EM_JS(void, busline_durable_load, (), {
    var started = false;
    var ready = function() {
        if (started) return;
        started = true;
        Module._busline_durable_ready();
    };
    Module.buslineDurable = {};
    Module.buslineGeneration = {};
    Module.buslineStartedFrom = {};
    Module.buslineDurableWrites = 0;
    var localWorks = true;
    try { localStorage.getItem('busline.store'); } catch (e) { localWorks = false; }
    // IndexedDB answered after the game started from localStorage: its newer copies still win.
    var late = function() {
        var again = false;
        Object.keys(Module.buslineDurable).forEach(function(name) {
            var durable = Module.buslineDurable[name];
            var from = Module.buslineStartedFrom[name];
            if (from === undefined || !durable || typeof durable.text !== 'string') return;
            var generation = Number(durable.generation) || 0;
            if (generation <= from) return;
            try {
                localStorage.setItem(name, durable.text);
                localStorage.setItem(name + '.generation', String(generation));
            } catch (e) {}
            if ((Module.buslineGeneration[name] || 0) === from) {
                again = true;
            } else {
                // The game has written since: its writes count on from the newer copy's number.
                Module.buslineGeneration[name] = Math.max(Module.buslineGeneration[name], generation);
                console.log('busline: settings store: a newer copy came late; the game goes on with its own later values');
            }
        });
        if (again) {
            console.log('busline: settings store: a newer copy came late; starting again on it');
            location.reload();
        }
    };
    var done = function() {
        if (started) return late();
        ready();
    };
    var readDurable = function() { try {
        // Where localStorage works the game starts from it if IndexedDB is slow; without it,
        // IndexedDB is the only copy and worth waiting for.
        setTimeout(ready, localWorks ? 250 : 5000);
        var request = indexedDB.open('busline', 1);
        request.onupgradeneeded = function() { request.result.createObjectStore('slots'); };
        request.onerror = function() {
            console.log('busline: settings store: no durable copy in this browser (' + request.error + ')');
            ready();
        };
        request.onsuccess = function() {
            var db = request.result;
            Module.buslineDurableDb = db;
            var cursor = db.transaction('slots', 'readonly').objectStore('slots').openCursor();
            cursor.onsuccess = function() {
                var at = cursor.result;
                if (!at) return done();
                Module.buslineDurable[at.key] = at.value;
                at.continue();
            };
            cursor.onerror = done;
        };
    } catch (e) {
        console.log('busline: settings store: no durable copy in this browser (' + e + ')');
        ready();
    } };
    // One store, one writer: a second tab of the game plays on what is saved and writes nothing,
    // so that two tabs never write their copies over each other. The lock is held for good.
    if (!navigator.locks) return readDurable();
    // A page being reloaded lets go of the lock a moment after this one asks: wait that long.
    var abort = new AbortController();
    var waited = setTimeout(function() { abort.abort(); }, 1500);
    navigator.locks.request('busline.store', {signal: abort.signal}, function() {
        clearTimeout(waited);
        readDurable();
        return new Promise(function() {});
    }).catch(function() {
        // The store says so when it opens: it reads what is saved and writes nothing.
        Module.buslineOtherTab = true;
        readDurable();
    });
});

/// Writes the durable copy of `key` in a transaction of strict durability; what it did goes to
/// Module.buslineDurability (the transaction's durability) and Module.buslineDurableWrites.
EM_JS(void, busline_durable_put, (const char* key, const char* text, int text_size, double generation), {
    var db = Module.buslineDurableDb;
    if (!db || Module.buslineOtherTab) return;
    try {
        var tx = db.transaction('slots', 'readwrite', {durability: 'strict'});
        Module.buslineDurability = tx.durability;
        tx.objectStore('slots').put({text: UTF8ToString(text, text_size), generation: generation}, UTF8ToString(key));
        tx.oncomplete = function() { Module.buslineDurableWrites += 1; };
        tx.onerror = function() { console.log('busline: settings store: the durable copy was not written (' + tx.error + ')'); };
    } catch (e) {
        console.log('busline: settings store: the durable copy was not written (' + e + ')');
    }
});

/// The item's UTF-8 length (copied to `out` when it fits with its terminator); -1 when there is
/// no such item; -2 when storage refused. Of the two copies the newer is given; what was read
/// goes to Module.buslineCopies, newest first, for keeping damage aside.
EM_JS(int, busline_storage_read, (const char* key, char* out, int out_size, char* error,
                                  int error_size), {
    try {
        var name = UTF8ToString(key);
        var copies = [];
        try {
            var stored = localStorage.getItem(name);
            if (stored !== null) {
                var generation = parseInt(localStorage.getItem(name + '.generation') || '0', 10) || 0;
                copies.push({place: 'local', text: stored, generation: generation});
            }
        } catch (e) {
            // Refused, with IndexedDB there: the store lives in IndexedDB alone.
            if (!Module.buslineDurableDb) throw e;
        }
        var durable = Module.buslineDurable && Module.buslineDurable[name];
        if (durable && typeof durable.text === 'string')
            copies.push({place: 'durable', text: durable.text, generation: Number(durable.generation) || 0});
        // Newest first; of two of one generation localStorage's, which a reload reads as well.
        copies.sort(function(a, b) { return b.generation - a.generation; });
        if (!Module.buslineCopies) Module.buslineCopies = {};
        Module.buslineCopies[name] = copies;
        if (!Module.buslineGeneration) Module.buslineGeneration = {};
        Module.buslineGeneration[name] = copies.length ? copies[0].generation : 0;
        Module.buslineStartedFrom[name] = Module.buslineGeneration[name];
        if (!copies.length) return -1;
        var text = copies[0].text;
        var bytes = lengthBytesUTF8(text);
        if (bytes < out_size) stringToUTF8(text, out, out_size);
        return bytes;
    } catch (e) {
        stringToUTF8(String(e), error, error_size);
        return -2;
    }
});

/// 1 when another tab of the game holds the store's lock.
EM_JS(int, busline_other_tab, (), { return Module.buslineOtherTab ? 1 : 0; });

/// The generation the next write of `key` carries.
EM_JS(double, busline_next_generation, (const char* key), {
    var name = UTF8ToString(key);
    if (!Module.buslineGeneration) Module.buslineGeneration = {};
    Module.buslineGeneration[name] = (Module.buslineGeneration[name] || 0) + 1;
    return Module.buslineGeneration[name];
});

/// 1 when the item now holds `text` of `generation`, 0 when storage refused.
EM_JS(int, busline_storage_write, (const char* key, const char* text, int text_size, double generation,
                                   char* error, int error_size), {
    var name = UTF8ToString(key);
    if (Module.buslineOtherTab) {
        stringToUTF8('another tab of the game writes it', error, error_size);
        return 0;
    }
    try {
        localStorage.setItem(name, UTF8ToString(text, text_size));
        localStorage.setItem(name + '.generation', String(generation));
        return 1;
    } catch (e) {
        // localStorage refused: IndexedDB alone holds the store, where it is open.
        if (Module.buslineDurableDb) return 1;
        stringToUTF8(String(e), error, error_size);
        return 0;
    }
});

/// Puts the copy the last read gave under "<key>.damaged-N" for the first free N and returns N; 0
/// when it could not. That copy goes, and so does the other one where it holds the same text; a
/// different other copy stays, for the next read to give. The text is kept exactly as the browser
/// gave it, even where it is not valid UTF-8 to us.
EM_JS(int, busline_storage_keep_aside, (const char* key, char* error, int error_size), {
    try {
        var name = UTF8ToString(key);
        var copies = (Module.buslineCopies || {})[name] || [];
        if (!copies.length) throw new Error("the item is gone");
        var damaged = copies[0].text;
        var taken = function(aside) {
            var local = null;
            try { local = localStorage.getItem(aside); } catch (e) {}
            return local !== null || Module.buslineDurable[aside] !== undefined;
        };
        var n = 1;
        while (taken(name + ".damaged-" + n)) ++n;
        var aside = name + ".damaged-" + n;
        try {
            localStorage.setItem(aside, damaged);
        } catch (e) {
            // IndexedDB alone: the damaged text is kept there.
            var db = Module.buslineDurableDb;
            if (!db) throw e;
            Module.buslineDurable[aside] = {text: damaged, generation: 0};
            db.transaction('slots', 'readwrite', {durability: 'strict'}).objectStore('slots').put(Module.buslineDurable[aside], aside);
        }
        var left = [];
        copies.forEach(function(copy) {
            if (copy.text !== damaged) return left.push(copy);
            if (copy.place === 'local') {
                try {
                    localStorage.removeItem(name);
                    localStorage.removeItem(name + '.generation');
                } catch (e) {}
                return;
            }
            delete Module.buslineDurable[name];
            if (Module.buslineDurableDb)
                Module.buslineDurableDb.transaction('slots', 'readwrite', {durability: 'strict'}).objectStore('slots').delete(name);
        });
        Module.buslineCopies[name] = left;
        Module.buslineGeneration[name] = left.length ? left[0].generation : 0;
        return n;
    } catch (e) {
        stringToUTF8(String(e), error, error_size);
        return 0;
    }
});

extern "C" EMSCRIPTEN_KEEPALIVE void busline_durable_ready();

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
        if (bytes == -2) return {false, std::nullopt, error.text, {}};
        const std::string writer = busline_other_tab() ? "another tab of the game" : "";
        if (bytes == -1) return {true, std::nullopt, {}, writer};
        if (static_cast<std::size_t>(bytes) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(bytes));
            return {true, std::move(buffer), {}, writer};
        }
        buffer.assign(static_cast<std::size_t>(bytes) + 1, '\0');
    }
    return {false, std::nullopt, "it kept changing while being read", {}};
}

bool BrowserSlot::write(const std::string& text, std::string& error) {
    ErrorText message;
    const double generation = busline_next_generation(key_.c_str());
    busline_durable_put(key_.c_str(), text.c_str(), static_cast<int>(text.size()), generation);
    if (busline_storage_write(key_.c_str(), text.c_str(), static_cast<int>(text.size()), generation,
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

namespace {
void (*durable_ready)() = nullptr;
}  // namespace

void load_durable_copies(void (*then)()) {
    durable_ready = then;
    busline_durable_load();
}

std::unique_ptr<TextStore> open_browser_store() {
    return TextStore::open(std::make_unique<BrowserSlot>("busline.store"));
}

}  // namespace engine

extern "C" EMSCRIPTEN_KEEPALIVE void busline_durable_ready() {
    if (auto then = std::exchange(engine::durable_ready, nullptr)) then();
}
