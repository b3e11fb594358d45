#include "engine/store/sqlite_store.hpp"

#include "engine/core/log.hpp"

#include <sqlite3.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <system_error>
#include <utility>

#include <pwd.h>
#include <unistd.h>

#include <vector>

#ifdef __linux__
#include <fcntl.h>
#endif

namespace engine {
namespace fs = std::filesystem;

namespace {

// Marks the file as ours in the SQLite header ("BSLN"), so a foreign database is recognised as one.
constexpr int application_id = 0x42534C4E;
constexpr int schema_version = 1;

// BINARY collation spelled out: keys are case-sensitive, "Levels" and "levels" are two settings.
constexpr const char* create_sql =
    "CREATE TABLE IF NOT EXISTS prefs ("
    "key TEXT PRIMARY KEY NOT NULL COLLATE BINARY, "
    "value INTEGER NOT NULL)";

constexpr const char* upsert_sql =
    "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
    "ON CONFLICT (key) DO UPDATE SET value = excluded.value";

const char* companion_suffixes[] = {"-wal", "-shm", "-journal"};

fs::path with_suffix(const fs::path& file, const char* suffix) {
    fs::path p = file;
    p += suffix;
    return p;
}

// Built with append: GCC 12 warns falsely (-Wrestrict) on "\"" + std::string.
std::string quoted(const fs::path& p) {
    std::string text = "\"";
    text.append(p.string()).append("\"");
    return text;
}

/// Finalizes on every way out of a block.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(stmt); }
};

/// What looking at a freshly opened file found.
enum class Verdict {
    ours,         // a store we wrote: values were loaded
    empty,        // nothing in it yet: ready to be set up
    damaged,      // not readable as our store: to be moved aside
    unreachable,  // could not look at it (locked, I/O, permissions): leave it alone
};

struct Inspection {
    Verdict verdict = Verdict::unreachable;
    std::string reason;
};

// Only these say something about the bytes in the file; everything else is about reaching it.
Inspection failed(sqlite3* db, int rc) {
    int primary = rc & 0xff;
    bool damaged = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
    return {damaged ? Verdict::damaged : Verdict::unreachable, sqlite3_errmsg(db)};
}

/// The first problem an integrity check names, without the "*** in database main ***" heading
/// it puts above its list: one line for the log.
std::string first_problem(const std::string& report) {
    std::size_t at = 0;
    while (at < report.size()) {
        std::size_t end = report.find('\n', at);
        if (end == std::string::npos) end = report.size();
        std::string line = report.substr(at, end - at);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (!line.empty() && !line.starts_with("***")) return line;
        at = end + 1;
    }
    return "no problem named";
}

/// Runs a query expected to give one row and reads its first column as an integer.
int query_int(sqlite3* db, const char* sql, sqlite3_int64& out) {
    Statement q;
    int rc = sqlite3_prepare_v2(db, sql, -1, &q.stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(q.stmt);
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_CORRUPT : rc;
    out = sqlite3_column_int64(q.stmt, 0);
    return SQLITE_OK;
}

std::string column_string(sqlite3_stmt* stmt, int col) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
    int bytes = sqlite3_column_bytes(stmt, col);
    return text ? std::string(text, static_cast<std::size_t>(bytes)) : std::string();
}

/// True when the prefs table has exactly the columns we create, with a case-sensitive key.
bool table_is_ours(sqlite3* db, int& rc) {
    Statement cols;
    rc = sqlite3_prepare_v2(db,
                            "SELECT name, upper(type), \"notnull\", pk "
                            "FROM pragma_table_info('prefs') ORDER BY cid",
                            -1, &cols.stmt, nullptr);
    if (rc != SQLITE_OK) return false;
    std::string shape;
    while ((rc = sqlite3_step(cols.stmt)) == SQLITE_ROW) {
        shape += column_string(cols.stmt, 0) + " " + column_string(cols.stmt, 1) + " " +
                 std::to_string(sqlite3_column_int(cols.stmt, 2)) + " " +
                 std::to_string(sqlite3_column_int(cols.stmt, 3)) + ";";
    }
    if (rc != SQLITE_DONE) return false;
    rc = SQLITE_OK;
    if (shape != "key TEXT 1 1;value INTEGER 1 0;") return false;

    // The primary key's index carries the collation the lookups use.
    Statement coll;
    rc = sqlite3_prepare_v2(db,
                            "SELECT x.coll FROM pragma_index_list('prefs') AS l, "
                            "pragma_index_xinfo(l.name) AS x WHERE l.origin = 'pk' AND x.cid = 0",
                            -1, &coll.stmt, nullptr);
    if (rc != SQLITE_OK) return false;
    rc = sqlite3_step(coll.stmt);
    if (rc != SQLITE_ROW) {
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
        return false;
    }
    rc = SQLITE_OK;
    return column_string(coll.stmt, 0) == "BINARY";
}

/// Decides whether `db` is our store, and if so loads every value into `values`.
/// Reads only: a file that turns out not to be ours must be left exactly as it was.
Inspection inspect(sqlite3* db, CachedStore::Values& values) {
    {
        // sqlite3_open accepts any bytes; the first real read is what finds out.
        Statement check;
        int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check.stmt, nullptr);
        if (rc != SQLITE_OK) return failed(db, rc);
        rc = sqlite3_step(check.stmt);
        if (rc != SQLITE_ROW) return failed(db, rc);
        std::string result = column_string(check.stmt, 0);
        if (result != "ok") return {Verdict::damaged, "integrity check failed: " + first_problem(result)};
    }

    sqlite3_int64 objects = 0, app = 0, version = 0;
    if (int rc = query_int(db, "SELECT count(*) FROM sqlite_master", objects); rc != SQLITE_OK)
        return failed(db, rc);
    if (int rc = query_int(db, "PRAGMA application_id", app); rc != SQLITE_OK)
        return failed(db, rc);
    if (int rc = query_int(db, "PRAGMA user_version", version); rc != SQLITE_OK)
        return failed(db, rc);

    if (objects == 0 && app == 0 && version == 0) return {Verdict::empty, {}};
    if (app != application_id) return {Verdict::damaged, "not a Busline settings store"};
    if (version != schema_version)
        return {Verdict::damaged, "unknown store version " + std::to_string(version)};

    int rc = SQLITE_OK;
    if (!table_is_ours(db, rc)) {
        if (rc != SQLITE_OK) return failed(db, rc);
        return {Verdict::damaged, "unexpected layout of the prefs table"};
    }

    Statement rows;
    rc = sqlite3_prepare_v2(db, "SELECT key, value, typeof(key), typeof(value) FROM prefs", -1,
                            &rows.stmt, nullptr);
    if (rc != SQLITE_OK) return failed(db, rc);
    std::map<std::string, int, std::less<>> loaded;
    while ((rc = sqlite3_step(rows.stmt)) == SQLITE_ROW) {
        sqlite3_int64 v = sqlite3_column_int64(rows.stmt, 1);
        if (column_string(rows.stmt, 2) != "text" || column_string(rows.stmt, 3) != "integer" ||
            v < INT_MIN || v > INT_MAX)
            return {Verdict::damaged, "a stored value is not a 32-bit integer"};
        loaded[column_string(rows.stmt, 0)] = static_cast<int>(v);
    }
    if (rc != SQLITE_DONE) return failed(db, rc);
    values = std::move(loaded);
    return {Verdict::ours, {}};
}

/// Runs statements that return nothing worth reading.
int exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

enum class Move { done, taken, failed };

/// Renames without ever replacing what is already at `to`.
Move move_no_replace(const fs::path& from, const fs::path& to, std::string& error) {
#ifdef __linux__
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return Move::done;
    if (errno == EEXIST) return Move::taken;
    // Some file systems do not know the flag; there a check just before the rename has to do.
    if (errno != EINVAL && errno != ENOSYS) {
        error = std::error_code(errno, std::system_category()).message();
        return Move::failed;
    }
#endif
    std::error_code ec;
    if (fs::exists(to, ec) || ec) return Move::taken;
    fs::rename(from, to, ec);
    if (ec) {
        error = ec.message();
        return Move::failed;
    }
    return Move::done;
}

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

/// Moves `file` and its journal companions to a new name beside it; returns that name, or an
/// empty path (with `error` set) when the file could not be moved.
fs::path move_aside(const fs::path& file, std::string& error) {
    std::error_code ec;
    const std::string base = file.filename().string() + ".damaged-" + timestamp();
    for (int n = 1; n < 1000; ++n) {
        fs::path aside = file.parent_path() / (n == 1 ? base : base + "-" + std::to_string(n));
        bool companion_taken = false;
        for (const char* suffix : companion_suffixes)
            companion_taken = companion_taken || fs::exists(with_suffix(aside, suffix), ec);
        if (companion_taken) continue;

        Move m = move_no_replace(file, aside, error);
        if (m == Move::taken) continue;
        if (m == Move::failed) return {};
        for (const char* suffix : companion_suffixes) {
            fs::path from = with_suffix(file, suffix);
            if (!fs::exists(from, ec)) continue;
            // A WAL left behind would be replayed into the fresh store, so this has to succeed too.
            if (move_no_replace(from, with_suffix(aside, suffix), error) != Move::done) {
                if (error.empty()) error = "could not move " + quoted(from);
                return {};
            }
        }
        return aside;
    }
    error = "no free name beside it";
    return {};
}

/// The user's home as the password database has it, or an empty path.
fs::path home_from_passwd() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
        return {};
    fs::path home = found->pw_dir;
    return home.is_absolute() ? home : fs::path();
}

/// Turns an inspected connection into the one we write through.
int configure(sqlite3* db, Verdict verdict) {
    // WAL plus FULL: each commit is fsynced, and a reader never sees half a write. Where WAL is
    // unavailable SQLite keeps its rollback journal, which FULL makes just as durable.
    if (int rc = exec(db, "PRAGMA journal_mode = WAL"); rc != SQLITE_OK) return rc;
    if (int rc = exec(db, "PRAGMA synchronous = FULL"); rc != SQLITE_OK) return rc;
    if (verdict != Verdict::empty) return SQLITE_OK;
    const std::string setup = std::string("BEGIN IMMEDIATE; ") + create_sql +
                              "; PRAGMA application_id = " + std::to_string(application_id) +
                              "; PRAGMA user_version = " + std::to_string(schema_version) +
                              "; COMMIT;";
    int rc = exec(db, setup.c_str());
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(db)) exec(db, "ROLLBACK");
    return rc;
}

}  // namespace

SqliteStore::SqliteStore(fs::path file) : file_(std::move(file)) {}

SqliteStore::~SqliteStore() {
    sqlite3_finalize(upsert_);
    sqlite3_close_v2(db_);
}

std::unique_ptr<SqliteStore> SqliteStore::open(const fs::path& file) {
    std::unique_ptr<SqliteStore> store(new SqliteStore(file));
    const std::string memory_only = "; settings are kept in memory only";
    if (file.empty()) {
        log_line("settings store: no home folder to keep it in" + memory_only);
        return store;
    }

    std::error_code ec;
    if (!file.parent_path().empty()) fs::create_directories(file.parent_path(), ec);
    if (ec) {
        log_line("settings store: cannot create " + quoted(file.parent_path()) + " (" +
                 ec.message() + ")" + memory_only);
        return store;
    }

    // Twice at most: the second try is on a fresh file after the first one was moved aside.
    for (int attempt = 0; attempt < 2; ++attempt) {
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(file.string().c_str(), &db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            log_line("settings store: cannot open " + quoted(file) + " (" +
                     (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)) + ")" + memory_only);
            sqlite3_close_v2(db);
            return store;
        }
        // Another instance of the game may hold the write lock for a moment.
        sqlite3_busy_timeout(db, 1000);
        // Closing must not checkpoint a file we are about to move aside untouched.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

        Inspection found = inspect(db, store->values_);
        if (found.verdict == Verdict::ours || found.verdict == Verdict::empty) {
            sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
            rc = configure(db, found.verdict);
            if (rc == SQLITE_OK)
                rc = sqlite3_prepare_v3(db, upsert_sql, -1, SQLITE_PREPARE_PERSISTENT,
                                        &store->upsert_, nullptr);
            if (rc != SQLITE_OK) {
                log_line("settings store: cannot write to " + quoted(file) + " (" +
                         sqlite3_errmsg(db) + ")" + memory_only);
                sqlite3_close_v2(db);
                return store;
            }
            store->db_ = db;
            return store;
        }
        sqlite3_close_v2(db);

        if (found.verdict == Verdict::unreachable || attempt > 0) {
            log_line("settings store: cannot read " + quoted(file) + " (" + found.reason + ")" +
                     memory_only);
            return store;
        }

        std::string error;
        fs::path aside = move_aside(file, error);
        if (aside.empty()) {
            log_line("settings store: " + quoted(file) + " is unreadable (" + found.reason +
                     ") and could not be moved aside (" + error + ")" + memory_only);
            return store;
        }
        log_line("settings store: " + quoted(file) + " is unreadable (" + found.reason +
                 "); kept it as " + quoted(aside) + " and started a fresh store");
    }
    return store;
}

fs::path SqliteStore::default_file() {
    auto env = [](const char* name) -> std::string {
        const char* v = std::getenv(name);
        return v ? v : "";
    };
    if (std::string dir = env("BUSLINE_DATA_DIR"); !dir.empty()) return fs::path(dir) / "prefs.db";
    // The XDG rules say a relative XDG_DATA_HOME is to be ignored.
    if (fs::path xdg = env("XDG_DATA_HOME"); xdg.is_absolute()) return xdg / "busline" / "prefs.db";
    fs::path home = env("HOME");
    // Without a usable HOME the password database knows the home; never the current folder,
    // which changes with where the game was started from.
    if (!home.is_absolute()) home = home_from_passwd();
    if (home.empty()) return {};
    return home / ".local" / "share" / "busline" / "prefs.db";
}

void SqliteStore::set(std::string_view key, int value) {
    const std::string& kept = remember(key, value);
    if (!db_) return;

    if (!write(kept, value)) {
        pending_.insert(kept);
        return;
    }
    pending_.erase(kept);
    // The disk takes writes again: bring it up to date with what the game has asked for.
    retry_pending();
}

void SqliteStore::save() {
    if (!db_) return;
    retry_pending();
    // Nothing is lost if this fails: the WAL already holds every commit.
    exec(db_, "PRAGMA wal_checkpoint(PASSIVE)");
}

bool SqliteStore::write(const std::string& key, int value) {
    sqlite3_reset(upsert_);
    int rc = sqlite3_bind_text64(upsert_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(upsert_, 2, value);
    if (rc == SQLITE_OK) rc = sqlite3_step(upsert_);
    // Read before the reset, which may replace the message.
    const std::string error = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(db_);
    sqlite3_reset(upsert_);
    // SQLITE_STATIC: the statement must not keep pointing at `key` once this returns.
    sqlite3_clear_bindings(upsert_);
    if (rc == SQLITE_DONE) {
        failing_ = false;
        return true;
    }

    if (!failing_) {
        log_line("settings store: could not write \"" + key + "\" to " + quoted(file_) + " (" +
                 error + "); keeping it in memory and writing it again later");
    }
    failing_ = true;
    return false;
}

void SqliteStore::retry_pending() {
    while (!pending_.empty()) {
        auto key = pending_.begin();
        if (!write(*key, get(*key))) return;
        pending_.erase(key);
    }
}

}  // namespace engine
