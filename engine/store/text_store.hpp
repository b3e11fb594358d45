#pragma once
/// The settings store as one text, for places without SQLite (the browser): the whole store is
/// written out again on every `set` and replaces the previous text in one step, so storage holds
/// either the old or the new settings, never half of them. A few dozen keys make that cheap.
///
/// The text reads
///     busline-store 1
///     <key>=<value>          one line per key, in key order; values in decimal
///     end <count> <checksum>
/// Keys are written in printable ASCII: every other byte, and '\' and '=', becomes \xHH (lower-case
/// hex), so any key round-trips exactly and the text survives storage that keeps UTF-16 strings.
/// The checksum is FNV-1a 64 over everything before the last line, as 16 lower-case hex digits.
///
/// Like the desktop store: reads come from a copy loaded at open; a text that is not our store is
/// never written over but moved aside by the slot, and where the slot keeps an older copy the
/// store goes on from that one if it is sound; a failed write keeps the value in memory, is
/// logged once, and is written again by the next successful `set` or by `save`.

#include "engine/store/store.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

/// One named place that holds a text, read whole and replaced whole.
class TextSlot {
public:
    virtual ~TextSlot() = default;

    /// What reading found.
    struct Contents {
        bool readable = false;            // false: the slot could not be looked at (see `error`)
        std::optional<std::string> text;  // no text: nothing was ever written there
        std::string error;
        /// Who else writes the slot (another tab of the game), when not this instance: the store
        /// then reads it and writes nothing, so that the two never write over each other.
        std::string writer;
    };

    /// The slot's name, as the log names it.
    virtual std::string name() const = 0;
    virtual Contents read() = 0;
    /// Replaces the text in one step; on failure says why in `error`.
    virtual bool write(const std::string& text, std::string& error) = 0;
    /// Moves the current text to a new name of the slot's choosing, never replacing anything.
    /// The slot is left with the copy it kept before that text, where it keeps one (the next
    /// `read` gives it), or else empty. Moving (not copying what was read) keeps the text exactly
    /// as stored.
    virtual bool keep_aside(std::string& aside_name, std::string& error) = 0;
};

class TextStore : public CachedStore {
public:
    /// Opens the store kept in `slot`. Never fails: when the slot cannot be used, the store keeps
    /// values in memory only and says so in the log.
    static std::unique_ptr<TextStore> open(std::unique_ptr<TextSlot> slot);

    /// Writes the whole store before returning; on a write error the value is kept in memory,
    /// logged, and written again by the next successful `set` or by `save`.
    void set(std::string_view key, int value) override;
    /// Every change goes out in the one text of the next write.
    void set_all(std::span<const Change> changes) override;
    /// Writes the whole store again, which retries a write that failed earlier.
    void save() override;

    /// False when the store runs in memory only because its slot could not be used.
    bool keeps_values() const override { return persistent_; }
    bool written_elsewhere() const override { return written_elsewhere_; }
    bool take_recovery_notice() override { return std::exchange(recovered_, false); }

private:
    explicit TextStore(std::unique_ptr<TextSlot> slot);

    // `key` names the setting in the log line; none when `save` writes.
    void write(std::optional<std::string_view> key);

    std::unique_ptr<TextSlot> slot_;
    bool persistent_ = false;
    bool written_elsewhere_ = false;
    // Damage was kept aside at open; the player has not been told yet.
    bool recovered_ = false;
    // Only the first failure of a run of failures is logged, so full storage cannot flood the log.
    bool failing_ = false;
};

}  // namespace engine
