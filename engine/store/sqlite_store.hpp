#pragma once
/// The settings store on disk: one SQLite file, one table, one small transaction per `set`.
///
/// The file runs in WAL mode with synchronous=FULL, so a committed `set` survives the process being
/// killed. Reads come from a copy loaded at open, which also keeps the game going when the disk
/// stops taking writes: what the game asked for stays visible, and the failure goes to the log.
/// A file that is not our store is never written to; it is renamed aside and a fresh one started.

#include "engine/store/store.hpp"

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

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
    /// Retries writes that failed earlier and folds the WAL back into the main file.
    void save() override;

    const std::filesystem::path& file() const { return file_; }
    /// False when the store runs in memory only because its file could not be used.
    bool on_disk() const { return db_ != nullptr; }

private:
    explicit SqliteStore(std::filesystem::path file);

    bool write(const std::string& key, int value);
    void retry_pending();

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    // Keys whose last write did not reach the disk.
    std::set<std::string, std::less<>> pending_;
    // Only the first failure of a run of failures is logged, so a full disk does not flood the log.
    bool failing_ = false;
};

}  // namespace engine
