/*
 * Keeps the settings in memory and writes them out as one checksummed text that takes the place of
 * the last one in a slot. Opening goes the other way: the slot's text is parsed into the map, and
 * a text that fails is moved aside and the slot read again, until a copy parses, none is left or
 * the slot gives up. Only a store that comes through that loop becomes persistent, and `set`,
 * `set_all` and `save` touch the slot only then. They share one write routine, which remembers a
 * failed attempt so that a run of failures is logged once.
 */
#include "engine/store/text_store.hpp"

#include "engine/core/log.hpp"

#include <charconv>
#include <cstdint>
#include <utility>

namespace engine {

namespace {

constexpr std::string_view header = "busline-store 1";
// The start of `header` without its number: `parse` uses it to tell a store of another version
// from a text that is no store at all.
constexpr std::string_view header_name = "busline-store ";
// A key may begin with these letters too, since a space is not escaped, so `parse` looks for them
// on the last line only.
constexpr std::string_view closing = "end ";
constexpr const char* hex_digits = "0123456789abcdef";

using Values = CachedStore::Values;

// Built with append: GCC 12 warns falsely (-Wrestrict) on "\"" + std::string.
std::string quoted(std::string_view text) {
    std::string out = "\"";
    out.append(text).append("\"");
    return out;
}

std::uint64_t fnv1a64(std::string_view bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (char c : bytes) {
        // Without the cast a byte above 0x7f would be sign-extended where `char` is signed, and
        // the same text would give different sums on different platforms.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// Fills the digits from the right, four bits at a time, and keeps the leading zeros: 0x1f becomes
// fourteen zeros and "1f". `parse` insists on exactly 16 digits.
std::string hex64(std::uint64_t value) {
    std::string out(16, '0');
    for (auto digit = out.rbegin(); digit != out.rend(); ++digit, value >>= 4)
        *digit = hex_digits[value & 0xf];
    return out;
}

// Shared by `escaped` and `unescape`, which must agree on it. Leaving out '=' lets the first '='
// of a line end the key, and leaving out control bytes keeps a newline in a key from splitting the
// line.
bool plain(unsigned char c) { return c >= 0x20 && c <= 0x7e && c != '\\' && c != '='; }

std::string escaped(std::string_view key) {
    std::string out;
    out.reserve(key.size());
    for (char ch : key) {
        auto c = static_cast<unsigned char>(ch);
        if (plain(c)) {
            out += ch;
            continue;
        }
        // '=' is 0x3d: the high half gives '3', the low half 'd', and the key holds \x3d.
        out.append("\\x").append(1, hex_digits[c >> 4]).append(1, hex_digits[c & 0xf]);
    }
    return out;
}

// Capital hex digits give -1 as well, because `escaped` writes lower case only.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The reverse of `escaped`. A raw byte that `escaped` would have replaced is refused; an empty
// text is a valid, empty key. On false, `key` may hold the part read so far.
bool unescape(std::string_view text, std::string& key) {
    key.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (plain(c)) {
            key += text[i];
            continue;
        }
        // An escape takes four characters, `i` to `i + 3`, so the last of them must still lie
        // inside the text.
        if (c != '\\' || i + 3 >= text.size() || text[i + 1] != 'x') return false;
        int high = hex_value(text[i + 2]), low = hex_value(text[i + 3]);
        if (high < 0 || low < 0) return false;
        key += static_cast<char>(high * 16 + low);
        i += 3;
    }
    return true;
}

/// The whole of `text` as a number, nothing before or after it.
template <typename Number>
bool whole_number(std::string_view text, Number& out, int base = 10) {
    if (text.empty()) return false;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out, base);
    // `from_chars` stops quietly at the first character it cannot use, so "12a" is caught only by
    // comparing `end`. A number too large for the type comes back as an error.
    return error == std::errc() && end == text.data() + text.size();
}

std::string format(const Values& values) {
    std::string text(header);
    text += '\n';
    for (const auto& [key, value] : values)
        text.append(escaped(key)).append("=").append(std::to_string(value)).append("\n");
    // Taken before the closing line is added, so it covers the header and the entries, the same
    // bytes `parse` hashes up to `last_start`.
    const std::string sum = hex64(fnv1a64(text));
    text.append(closing).append(std::to_string(values.size())).append(" ").append(sum).append("\n");
    return text;
}

/// Reads a text made by `format`; on anything else says what is wrong with it.
bool parse(std::string_view text, Values& values, std::string& reason) {
    if (text.empty()) {
        reason = "it is empty";
        return false;
    }
    const std::size_t header_end = text.find('\n');
    // Without a newline `header_end` is npos and `first` is the whole text. A bare header then
    // passes this comparison and is refused below for its missing newline.
    const std::string_view first = text.substr(0, header_end);
    if (first != header) {
        std::uint64_t version = 0;
        const bool ours = first.starts_with(header_name);
        if (ours && whole_number(first.substr(header_name.size()), version))
            reason = "unknown store version " + std::to_string(version);
        else
            reason = "not a Busline settings store";
        return false;
    }
    // A text cut short loses its closing line, or at least the newline that ends it.
    if (text.back() != '\n' || header_end + 1 == text.size()) {
        reason = "it ends early";
        return false;
    }
    // The search starts before the final newline and so finds the one that ends the line above.
    // There is one, since the checks above leave at least one byte after the header's newline.
    const std::size_t last_start = text.rfind('\n', text.size() - 2) + 1;
    const std::string_view last = text.substr(last_start, text.size() - 1 - last_start);
    if (!last.starts_with(closing)) {
        reason = "it ends early";
        return false;
    }

    const std::string_view counted = last.substr(closing.size());
    const std::size_t space = counted.find(' ');
    std::size_t count = 0;
    std::uint64_t sum = 0;
    const std::string_view sum_text = space == counted.npos ? "" : counted.substr(space + 1);
    // The sum is turned back into text and compared because `from_chars` also accepts capital hex
    // digits, which `hex64` does not write.
    if (space == counted.npos || !whole_number(counted.substr(0, space), count) ||
        sum_text.size() != 16 || !whole_number(sum_text, sum, 16) || hex64(sum) != sum_text) {
        reason = "its last line is malformed";
        return false;
    }
    if (fnv1a64(text.substr(0, last_start)) != sum) {
        reason = "checksum mismatch";
        return false;
    }

    // Filled apart and moved into `values` at the very end, so a text that fails halfway leaves
    // the caller's values as they were.
    Values loaded;
    std::size_t line_number = 1;
    for (std::size_t start = header_end + 1; start < last_start;) {
        ++line_number;
        const std::size_t end = text.find('\n', start);
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;

        const std::size_t equals = line.find('=');
        std::string key;
        int value = 0;
        if (equals == line.npos || !unescape(line.substr(0, equals), key) ||
            !whole_number(line.substr(equals + 1), value)) {
            reason = "line " + std::to_string(line_number) + " is malformed";
            return false;
        }
        if (!loaded.emplace(std::move(key), value).second) {
            reason = "line " + std::to_string(line_number) + " repeats a key";
            return false;
        }
    }
    if (loaded.size() != count) {
        reason = "it says " + std::to_string(count) + " entries but holds " +
                 std::to_string(loaded.size());
        return false;
    }
    values = std::move(loaded);
    return true;
}

}  // namespace

TextStore::TextStore(std::unique_ptr<TextSlot> slot) : slot_(std::move(slot)) {}

std::unique_ptr<TextStore> TextStore::open(std::unique_ptr<TextSlot> slot) {
    std::unique_ptr<TextStore> store(new TextStore(std::move(slot)));
    const std::string memory_only = "; settings are kept in memory only";
    if (!store->slot_) {
        log_line("settings store: there is no storage" + memory_only);
        return store;
    }
    const std::string name = quoted(store->slot_->name());

    TextSlot::Contents found = store->slot_->read();
    if (!found.readable) {
        log_line("settings store: cannot read " + name + " (" + found.error + ")" + memory_only);
        return store;
    }
    std::string reason;
    if (!found.writer.empty()) {
        // One store, one writer: this instance plays on what is saved and writes nothing.
        store->written_elsewhere_ = true;
        // A slot without text counts as read: the store starts with no values, and that is no
        // damage.
        const bool read = !found.text || parse(*found.text, store->values_, reason);
        log_line("settings store: " + name + " is in use by " + found.writer + "; this one " +
                 (read ? "plays on its saved values" : "could not read it (" + reason + ")") +
                 " and keeps its changes in memory");
        return store;
    }

    // Damage is kept aside copy by copy: where the slot keeps an older copy, the first sound one
    // is what the player goes on with.
    std::string told;
    // Each round moves one damaged text aside and reads what the slot holds next. Four can be
    // moved; a fifth damaged one ends the loop without another `keep_aside`, and the store stays
    // in memory.
    for (int asides = 0; found.text && !parse(*found.text, store->values_, reason); ++asides) {
        const std::string what = asides == 0 ? name + " is unreadable" : ", its older copy is unreadable too";
        std::string aside, error;
        // A slot keeps two copies; one that keeps giving damage has nothing sound to give.
        if (asides == 4) error = "it keeps giving damaged copies";
        if (asides == 4 || !store->slot_->keep_aside(aside, error)) {
            log_line("settings store: " + told + what + " (" + reason + ") and could not be moved aside (" +
                     error + ")" + memory_only);
            return store;
        }
        told += what + " (" + reason + "); kept it as " + quoted(aside);
        found = store->slot_->read();
        if (!found.readable) {
            log_line("settings store: " + told + ", and cannot read it again (" + found.error + ")" + memory_only);
            return store;
        }
    }
    // Set only here, when the slot is empty or its text has parsed, so a later write cannot
    // replace a damaged text that was not kept aside.
    store->persistent_ = true;
    if (told.empty()) return store;
    store->recovered_ = true;
    if (!found.text) {
        log_line("settings store: " + told + " and started a fresh store");
        return store;
    }
    log_line("settings store: " + told + " and went on from its older copy");
    // Every copy the slot keeps holds the sound values again.
    store->write(std::nullopt);
    return store;
}

void TextStore::set(std::string_view key, int value) {
    remember(key, value);
    // Every write carries the whole copy, so a value whose write failed goes out with the next one.
    if (persistent_) write(key);
}

void TextStore::set_all(std::span<const Change> changes) {
    // All values are in memory before the single write below; where a key appears twice, the later
    // value stands.
    for (const Change& c : changes) remember(c.key, c.value);
    if (persistent_ && !changes.empty()) write(changes.size() == 1 ? std::optional(changes[0].key) : std::nullopt);
}

void TextStore::save() {
    if (persistent_) write(std::nullopt);
}

void TextStore::write(std::optional<std::string_view> key) {
    std::string error;
    if (slot_->write(format(values_), error)) {
        // A success ends the run of failures, so the next failure is logged again.
        failing_ = false;
        return;
    }
    if (!failing_) {
        // Escaped, so that a key with a newline in it still makes one log line.
        const std::string what = key ? quoted(escaped(*key)) : "the settings";
        const std::string it = key ? "it" : "them";
        log_line("settings store: could not write " + what + " to " + quoted(slot_->name()) + " (" +
                 error + "); keeping " + it + " in memory and writing " + it + " again later");
    }
    failing_ = true;
}

}  // namespace engine
