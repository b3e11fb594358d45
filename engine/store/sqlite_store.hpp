#pragma once
/// The settings store on disk: one SQLite file, one table, one small transaction per `set`.
///
/// The file runs in WAL mode with synchronous=FULL, so a committed `set` survives the process being
/// killed. Reads come from a copy loaded at open, which also keeps the game going when the disk
/// stops taking writes: what the game asked for stays visible, and the failure goes to the log.
/// A file that is not our store is never written to; it is renamed aside and a fresh one started
/// with the values it still held that pass their checksums. Every row carries a checksum of its
/// key and value. One instance of the game writes the store: a second one, finding the lock file
/// beside it taken, reads the saved values and keeps its own changes in memory. A file that can
/// be read but not written (a full disk, a read-only folder) still gives its values.

#include "engine/store/store.hpp"

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqliteStore : public CachedStore {
public:
    /// Opens (or creates) the store at `file`, creating its directory. Never fails: when the file
    /// cannot be used at all, the store keeps values in memory only and says so in the log.
    static std::unique_ptr<SqliteStore> open(const std::filesystem::path& file);

    /// Where the game keeps its store: `$BUSLINE_DATA_DIR/prefs.db`, else
    /// `$XDG_DATA_HOME/busline/prefs.db`, else `~/.local/share/busline/prefs.db`, the home taken
    /// from `$HOME` or, without an absolute one, from the password database. Empty when there is
    /// no home at all: the store then stays in memory.
    static std::filesystem::path default_file();

    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    /// Commits the value before returning; on a write error the value is kept in memory, logged,
    /// and written again by the next successful `set` or by `save`.
    void set(std::string_view key, int value) override;
    /// Commits every change in one transaction; on a write error as `set`, and the values that
    /// wait are written again together.
    void set_all(std::span<const Change> changes) override;
    /// Retries writes that failed earlier and folds the WAL back into the main file.
    void save() override;

    const std::filesystem::path& file() const { return file_; }
    /// False when the store runs in memory only because its file could not be used.
    bool keeps_values() const override { return db_ != nullptr; }
    bool written_elsewhere() const override { return written_elsewhere_; }
    bool take_recovery_notice() override { return std::exchange(recovered_, false); }

private:
    explicit SqliteStore(std::filesystem::path file);

    enum class Lock { held, taken, unavailable };
    /// Takes the lock file beside the store that makes this instance its one writer.
    Lock take_lock();
    /// Reads the values of the store at `file` without writing anything, not even its WAL
    /// index; false with `why` set when it cannot be read as a store.
    static bool read_only(const std::filesystem::path& file, Values& values, std::string& why);
    /// Opens the store for writing again once the disk has room; true when it could.
    bool reopen();

    /// Writes every key that waits, with its value in the copy, in one transaction.
    void write_pending();
    /// The writes the lock file counted, and counting `writes_` there.
    long long counted_writes() const;
    void count_writes();

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    // The lock file held open while this instance is the store's writer.
    int lock_fd_ = -1;
    // Keys whose value in the copy has not reached the disk yet.
    std::set<std::string, std::less<>> pending_;
    // Only the first failure of a run of failures is logged, so a full disk does not flood the log.
    bool failing_ = false;
    // Opened for reading only because the disk took no writes: each set tries to open it again.
    bool waiting_for_room_ = false;
    // Another instance holds the lock: this one never writes.
    bool written_elsewhere_ = false;
    // The writes the database holds, as its own count says.
    long long writes_ = 0;
    // Damage was found at open and kept aside; the player has not been told yet.
    bool recovered_ = false;
};

}  // namespace engine
