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

#include <fcntl.h>
#include <sys/file.h>

namespace engine {
namespace fs = std::filesystem;

namespace {

// Marks the file as ours in the SQLite header ("BSLN"), so a foreign database is recognised as one.
constexpr int application_id = 0x42534C4E;
// Version 2 gave every row a checksum; version 1 stores gain theirs when they are opened.
constexpr int schema_version = 2;
constexpr int unchecked_version = 1;

// BINARY collation spelled out: keys are case-sensitive, "Levels" and "levels" are two settings.
constexpr const char* create_sql =
    "CREATE TABLE IF NOT EXISTS prefs ("
    "key TEXT PRIMARY KEY NOT NULL COLLATE BINARY, "
    "value INTEGER NOT NULL, "
    "sum INTEGER NOT NULL DEFAULT 0)";

// Every write counts itself, in the database and (after the commit) in the lock file beside it:
// a database that holds fewer writes than the lock file counted lost its last ones, which a
// damaged write-ahead log takes away without a word from SQLite.
constexpr const char* count_writes_sql =
    "CREATE TABLE IF NOT EXISTS writes (count INTEGER NOT NULL); "
    "INSERT INTO writes (count) SELECT 0 WHERE NOT EXISTS (SELECT * FROM writes)";

constexpr const char* upsert_sql =
    "INSERT INTO prefs (key, value, sum) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET value = excluded.value, sum = excluded.sum";

/// A row's checksum: FNV-1a 64 over the key's bytes, a zero byte and the value's four bytes. A
/// flipped bit in a key's name or its value no longer matches, and such a row is not believed.
sqlite3_int64 row_sum(std::string_view key, int value) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    auto mix = [&h](unsigned char byte) {
        h ^= byte;
        h *= 0x100000001b3ull;
    };
    for (char c : key) mix(static_cast<unsigned char>(c));
    mix(0);
    const auto v = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) mix(static_cast<unsigned char>(v >> shift));
    return static_cast<sqlite3_int64>(h);
}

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
    /// A store of version 1, whose rows have no checksums yet.
    bool unchecked = false;
};

/// True when `rc` (with the file's errno) is about reaching the file, not about what is in it:
/// another program holding it, a full disk, a read-only file system, a denied permission.
bool about_reaching(int rc) {
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_READONLY:
        case SQLITE_FULL:
        case SQLITE_PERM:
        case SQLITE_AUTH:
        case SQLITE_INTERRUPT:
            return true;
        // What is in the place of the file and its journal was looked at before opening: failing
        // to open or read them is about the disk, the folder or the permissions.
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN:
            return true;
        default:
            return false;
    }
}

// A file that opens but cannot be read as a store is damage; what is about reaching it is not.
Inspection failed(sqlite3* db, int rc) {
    return {about_reaching(rc) ? Verdict::unreachable : Verdict::damaged, sqlite3_errmsg(db)};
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

/// True when the prefs table has exactly the columns we create (without the checksum in a
/// version 1 store), with a case-sensitive key.
bool table_is_ours(sqlite3* db, bool unchecked, int& rc) {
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
    if (shape != (unchecked ? "key TEXT 1 1;value INTEGER 1 0;" : "key TEXT 1 1;value INTEGER 1 0;sum INTEGER 1 0;"))
        return false;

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

/// Reads every row into `values`; rows that fail their checksum (or are no integer of ours)
/// are left out and counted in `bad`. A version 1 store has no checksums to check.
int read_rows(sqlite3* db, bool unchecked, CachedStore::Values& values, int& bad) {
    Statement rows;
    // NOT INDEXED: the rows themselves, even where the key index is damaged.
    int rc = sqlite3_prepare_v2(db,
                                unchecked ? "SELECT key, value, typeof(key), typeof(value), 0 FROM prefs NOT INDEXED"
                                          : "SELECT key, value, typeof(key), typeof(value), sum FROM prefs NOT INDEXED",
                                -1, &rows.stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(rows.stmt)) == SQLITE_ROW) {
        const sqlite3_int64 v = sqlite3_column_int64(rows.stmt, 1);
        const std::string key = column_string(rows.stmt, 0);
        const bool whole = column_string(rows.stmt, 2) == "text" && column_string(rows.stmt, 3) == "integer" &&
                           v >= INT_MIN && v <= INT_MAX;
        if (!whole || (!unchecked && sqlite3_column_int64(rows.stmt, 4) != row_sum(key, static_cast<int>(v)))) {
            ++bad;
            continue;
        }
        values[key] = static_cast<int>(v);
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

/// The rows of every table shaped like ours (a text key, an integer value and its checksum) whose
/// checksum holds: what can be believed of a store whose layout text is damaged.
void salvage_rows(sqlite3* db, CachedStore::Values& values) {
    Statement tables;
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &tables.stmt, nullptr) !=
        SQLITE_OK)
        return;
    while (sqlite3_step(tables.stmt) == SQLITE_ROW) {
        std::string name = column_string(tables.stmt, 0), quoted_name = "\"";
        for (char c : name) quoted_name += c == '"' ? std::string("\"\"") : std::string(1, c);
        Statement rows;
        if (sqlite3_prepare_v2(db, ("SELECT * FROM " + quoted_name + "\"").c_str(), -1, &rows.stmt, nullptr) != SQLITE_OK ||
            sqlite3_column_count(rows.stmt) != 3)
            continue;
        while (sqlite3_step(rows.stmt) == SQLITE_ROW) {
            const sqlite3_int64 v = sqlite3_column_int64(rows.stmt, 1);
            if (sqlite3_column_type(rows.stmt, 0) != SQLITE_TEXT || sqlite3_column_type(rows.stmt, 1) != SQLITE_INTEGER ||
                sqlite3_column_type(rows.stmt, 2) != SQLITE_INTEGER || v < INT_MIN || v > INT_MAX)
                continue;
            const std::string key = column_string(rows.stmt, 0);
            if (sqlite3_column_int64(rows.stmt, 2) == row_sum(key, static_cast<int>(v))) values[key] = static_cast<int>(v);
        }
    }
}

/// Decides whether `db` is our store, and loads every value it can believe into `values`:
/// all of them for a sound store, the good rows of a damaged one.
/// Reads only: a file that turns out not to be ours must be left exactly as it was.
Inspection inspect(sqlite3* db, CachedStore::Values& values) {
    std::string problem;
    {
        // sqlite3_open accepts any bytes; the first real read is what finds out. The whole
        // check: the store is tiny, and a damaged key index passes the quick one.
        Statement check;
        int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check(1)", -1, &check.stmt, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(check.stmt);
        if (rc == SQLITE_ROW) {
            std::string result = column_string(check.stmt, 0);
            if (result != "ok") problem = "integrity check failed: " + first_problem(result);
        } else {
            // Damage the check stumbles over: what rows can still be read are read below.
            Inspection found = failed(db, rc);
            if (found.verdict != Verdict::damaged) return found;
            problem = found.reason;
        }
    }

    sqlite3_int64 objects = 0, app = 0, version = 0;
    if (int rc = query_int(db, "SELECT count(*) FROM sqlite_master", objects); rc != SQLITE_OK)
        return failed(db, rc);
    if (int rc = query_int(db, "PRAGMA application_id", app); rc != SQLITE_OK)
        return failed(db, rc);
    if (int rc = query_int(db, "PRAGMA user_version", version); rc != SQLITE_OK)
        return failed(db, rc);

    if (problem.empty() && objects == 0 && app == 0 && version == 0) return {Verdict::empty, {}};
    if (app != application_id) return {Verdict::damaged, problem.empty() ? "not a Busline settings store" : problem};
    if (version != schema_version && version != unchecked_version)
        return {Verdict::damaged, "unknown store version " + std::to_string(version)};
    const bool unchecked = version == unchecked_version;

    int rc = SQLITE_OK;
    if (!table_is_ours(db, unchecked, rc)) {
        if (rc != SQLITE_OK) return failed(db, rc);
        // Rows that still pass their checksums are the player's, whatever befell the layout.
        if (!unchecked) salvage_rows(db, values);
        return {Verdict::damaged, problem.empty() ? "unexpected layout of the prefs table" : problem};
    }

    CachedStore::Values loaded;
    int bad = 0;
    rc = read_rows(db, unchecked, loaded, bad);
    if (rc != SQLITE_OK) {
        Inspection found = failed(db, rc);
        if (found.verdict == Verdict::damaged && !problem.empty()) found.reason = problem;
        return found;
    }
    values = std::move(loaded);
    if (problem.empty() && bad > 0)
        problem = std::to_string(bad) + (bad == 1 ? " stored value fails its" : " stored values fail their") +
                  " checksum";
    if (!problem.empty()) return {Verdict::damaged, problem};
    return {Verdict::ours, {}, unchecked};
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

/// A free name beside `p` for what is kept aside: "<name>.damaged-<time>", numbered when taken.
fs::path aside_name(const fs::path& p) {
    std::error_code ec;
    const std::string base = p.filename().string() + ".damaged-" + timestamp();
    for (int n = 1; n < 1000; ++n) {
        fs::path aside = p.parent_path() / (n == 1 ? base : base + "-" + std::to_string(n));
        if (!fs::exists(fs::symlink_status(aside, ec))) return aside;
    }
    return {};
}

/// Moves `p` alone to a free name beside it; empty (with `error` set) when it could not be moved.
fs::path move_one_aside(const fs::path& p, std::string& error) {
    for (int tries = 0; tries < 3; ++tries) {
        const fs::path aside = aside_name(p);
        if (aside.empty()) break;
        const Move m = move_no_replace(p, aside, error);
        if (m == Move::done) return aside;
        if (m == Move::failed) return {};
    }
    if (error.empty()) error = "no free name beside it";
    return {};
}

/// What is at `p` when it is no plain file, as the log says it.
std::string kind_of(const fs::path& p) {
    std::error_code ec;
    switch (fs::symlink_status(p, ec).type()) {
        case fs::file_type::directory: return "a folder";
        case fs::file_type::fifo: return "a pipe";
        case fs::file_type::socket: return "a socket";
        case fs::file_type::block:
        case fs::file_type::character: return "a device";
        case fs::file_type::symlink: return fs::exists(p, ec) ? "a link to something that is not a file" : "a link to nothing";
        default: return "not a file";
    }
}

/// True when nothing is at `p`, or a plain file (a directory, a pipe or a device is not).
bool regular_or_absent(const fs::path& p) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(p, ec);
    if (status.type() == fs::file_type::not_found) return true;
    if (ec) return false;
    return status.type() == fs::file_type::regular ||
           (status.type() == fs::file_type::symlink && fs::is_regular_file(p, ec));
}

/// `p` as an SQLite URI ("file:" and the path, with the characters URIs reserve escaped).
std::string uri_of(const fs::path& p) {
    std::string uri = "file:";
    for (char c : fs::absolute(p).string()) {
        if (c == '%' || c == '?' || c == '#') {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            uri += escaped;
        } else {
            uri += c;
        }
    }
    return uri;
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

/// Gives every row of a version 1 store its checksum, in one transaction.
int add_checksums(sqlite3* db, const CachedStore::Values& values) {
    if (int rc = exec(db, "BEGIN IMMEDIATE; ALTER TABLE prefs ADD COLUMN sum INTEGER NOT NULL DEFAULT 0");
        rc != SQLITE_OK) {
        if (!sqlite3_get_autocommit(db)) exec(db, "ROLLBACK");
        return rc;
    }
    Statement update;
    int rc = sqlite3_prepare_v2(db, "UPDATE prefs SET sum = ?2 WHERE key = ?1", -1, &update.stmt, nullptr);
    for (auto it = values.begin(); rc == SQLITE_OK && it != values.end(); ++it) {
        sqlite3_bind_text64(update.stmt, 1, it->first.data(), it->first.size(), SQLITE_STATIC, SQLITE_UTF8);
        sqlite3_bind_int64(update.stmt, 2, row_sum(it->first, it->second));
        rc = sqlite3_step(update.stmt) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db);
        sqlite3_reset(update.stmt);
    }
    if (rc == SQLITE_OK) rc = exec(db, ("PRAGMA user_version = " + std::to_string(schema_version) + "; COMMIT").c_str());
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(db)) exec(db, "ROLLBACK");
    return rc;
}

/// Turns an inspected connection into the one we write through.
int configure(sqlite3* db, const Inspection& found, const CachedStore::Values& values) {
    // WAL plus FULL: each commit is fsynced, and a reader never sees half a write. Where WAL is
    // unavailable SQLite keeps its rollback journal, which FULL makes just as durable.
    if (int rc = exec(db, "PRAGMA journal_mode = WAL"); rc != SQLITE_OK) return rc;
    if (int rc = exec(db, "PRAGMA synchronous = FULL"); rc != SQLITE_OK) return rc;
    if (found.unchecked) {
        if (int rc = add_checksums(db, values); rc != SQLITE_OK) return rc;
    }
    if (found.verdict != Verdict::empty) return exec(db, count_writes_sql);
    const std::string setup = std::string("BEGIN IMMEDIATE; ") + create_sql +
                              "; PRAGMA application_id = " + std::to_string(application_id) +
                              "; PRAGMA user_version = " + std::to_string(schema_version) + "; " +
                              count_writes_sql + "; COMMIT;";
    int rc = exec(db, setup.c_str());
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(db)) exec(db, "ROLLBACK");
    return rc;
}

}  // namespace

bool SqliteStore::read_only(const fs::path& file, Values& values, std::string& why) {
    if (!regular_or_absent(file)) {
        why = "its place holds something that is not a file";
        return false;
    }
    // Where the WAL index cannot be made (a full disk, a read-only folder) it is kept in memory
    // by exclusive locking, on a connection that may open the WAL but only reads. Immutable only
    // where there is no WAL: it would not read one.
    std::error_code ec;
    const bool no_wal = !fs::exists(with_suffix(file, "-wal"), ec) && !ec;
    struct Way {
        const char* query;
        int flags;
        bool exclusive;
    };
    for (Way way : {Way{"?mode=ro", SQLITE_OPEN_READONLY, false}, Way{"?mode=ro", SQLITE_OPEN_READONLY, true},
                    Way{"", SQLITE_OPEN_READWRITE, true}, Way{"?mode=ro&immutable=1", SQLITE_OPEN_READONLY, false}}) {
        if (std::string_view(way.query).find("immutable") != std::string_view::npos && !no_wal) continue;
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2((uri_of(file) + way.query).c_str(), &db, way.flags | SQLITE_OPEN_URI, nullptr);
        if (rc == SQLITE_OK && way.exclusive) rc = exec(db, "PRAGMA locking_mode = EXCLUSIVE");
        Inspection found = rc == SQLITE_OK ? inspect(db, values) : failed(db, rc);
        why = found.reason;
        sqlite3_close_v2(db);
        if (found.verdict == Verdict::ours || found.verdict == Verdict::empty) return true;
        if (found.verdict == Verdict::damaged) return false;
    }
    return false;
}

SqliteStore::SqliteStore(fs::path file) : file_(std::move(file)) {}

SqliteStore::~SqliteStore() {
    sqlite3_finalize(upsert_);
    sqlite3_close_v2(db_);
    if (lock_fd_ >= 0) ::close(lock_fd_);
}

SqliteStore::Lock SqliteStore::take_lock() {
    lock_fd_ = ::open(with_suffix(file_, ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // A folder that takes no new file takes no writes either; opening the store finds that out.
    if (lock_fd_ < 0) return Lock::unavailable;
    if (::flock(lock_fd_, LOCK_EX | LOCK_NB) == 0) return Lock::held;
    ::close(lock_fd_);
    lock_fd_ = -1;
    return errno == EWOULDBLOCK ? Lock::taken : Lock::unavailable;
}

long long SqliteStore::counted_writes() const {
    char text[32] = {};
    const ssize_t n = lock_fd_ >= 0 ? ::pread(lock_fd_, text, sizeof text - 1, 0) : -1;
    long long count = 0;
    return n > 0 && std::sscanf(text, "writes %lld", &count) == 1 && count > 0 ? count : 0;
}

void SqliteStore::count_writes() {
    if (lock_fd_ < 0) return;
    const std::string text = "writes " + std::to_string(writes_) + "\n";
    // Not synced: a count lost with the power reads lower, which is never taken for damage. Left
    // unsaid when it fails: the next write counts again. An older, longer count's digits behind
    // the line break are never read.
    [[maybe_unused]] const ssize_t written = ::pwrite(lock_fd_, text.data(), text.size(), 0);
}

std::unique_ptr<SqliteStore> SqliteStore::open(const fs::path& file) {
    std::unique_ptr<SqliteStore> store(new SqliteStore(file));
    const std::string memory_only = "; settings are kept in memory only";
    // A full disk, a read-only folder or a denied permission alike: what was saved is read.
    const std::string saved_only = "; playing on the saved values, changes cannot be saved until it can be written again";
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

    // SQLite opens no file whose full path is longer than its limit, whatever the system allows.
    if (const sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
        vfs && fs::absolute(file, ec).string().size() >= static_cast<std::size_t>(vfs->mxPathname)) {
        log_line("settings store: the path " + quoted(file) + " is longer than the " +
                 std::to_string(vfs->mxPathname - 1) + " bytes SQLite can open" + memory_only);
        return store;
    }

    // One store, one writer: a second instance of the game reads what is saved and writes nothing,
    // so it can neither lose the first one's writes nor take its fresh store for damage.
    if (store->take_lock() == Lock::taken) {
        store->written_elsewhere_ = true;
        std::string why;
        const bool read = read_only(file, store->values_, why);
        log_line("settings store: " + quoted(file) + " is in use by another instance of the game; this one " +
                 (read ? "plays on its saved values" : "could not read it (" + why + ")") +
                 " and keeps its changes in memory");
        return store;
    }

    // Something other than a file where the log, its index or the journal goes is that thing's
    // fault, not the store's: it goes aside alone, and the store opens as it is.
    for (const char* suffix : companion_suffixes) {
        const fs::path companion = with_suffix(file, suffix);
        if (regular_or_absent(companion)) continue;
        const std::string what = kind_of(companion);
        std::string error;
        const fs::path aside = move_one_aside(companion, error);
        if (aside.empty()) {
            log_line("settings store: " + quoted(companion) + " beside the store is " + what +
                     " and could not be moved aside (" + error + ")" + memory_only);
            return store;
        }
        log_line("settings store: " + quoted(companion) + " beside the store was " + what + "; moved it aside as " +
                 quoted(aside));
    }

    // A log the last run left behind is copied before SQLite reads it: SQLite drops a damaged
    // log's frames without a word, and the copy is what is kept of them.
    const long long made = store->counted_writes();
    const fs::path wal = with_suffix(file, "-wal");
    fs::path wal_copy;
    if (fs::is_regular_file(wal, ec) && fs::file_size(wal, ec) > 0 && !ec) {
        wal_copy = aside_name(wal);
        if (wal_copy.empty() || !fs::copy_file(wal, wal_copy, ec)) wal_copy.clear();
    }
    const auto drop_wal_copy = [&] {
        if (!wal_copy.empty()) fs::remove(wal_copy, ec);
        wal_copy.clear();
    };

    // Twice at most: the second try is on a fresh file after the first one was moved aside.
    std::string kept_aside;
    for (int attempt = 0; attempt < 2; ++attempt) {
        Inspection found{Verdict::damaged, "its place holds something that is not a file"};
        sqlite3* db = nullptr;
        // A directory or a pipe in the place of the file or its journal is no store; reading a
        // pipe would wait for ever.
        bool files = regular_or_absent(file);
        for (const char* suffix : companion_suffixes) files = files && regular_or_absent(with_suffix(file, suffix));
        if (files) {
            int rc = sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
            if (rc != SQLITE_OK) {
                found = failed(db, rc);
            } else {
                // Another program may hold the write lock for a moment.
                sqlite3_busy_timeout(db, 1000);
                // Closing must not checkpoint a file we are about to move aside untouched.
                sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
                found = inspect(db, store->values_);
            }
        }
        if (found.verdict == Verdict::ours || found.verdict == Verdict::empty) {
            sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
            int rc = configure(db, found, store->values_);
            if (rc == SQLITE_OK)
                rc = sqlite3_prepare_v3(db, upsert_sql, -1, SQLITE_PREPARE_PERSISTENT, &store->upsert_, nullptr);
            if (rc != SQLITE_OK) {
                drop_wal_copy();
                const bool saved = !store->values_.empty();
                log_line("settings store: cannot write to " + quoted(file) + " (" + sqlite3_errmsg(db) + ")" +
                         (saved ? saved_only : memory_only));
                store->waiting_for_room_ = saved && about_reaching(rc);
                sqlite3_close_v2(db);
                return store;
            }
            store->db_ = db;
            sqlite3_int64 held = 0;
            if (query_int(db, "SELECT count FROM writes", held) != SQLITE_OK) held = 0;
            if (found.verdict == Verdict::ours && held < made) {
                store->recovered_ = true;
                log_line("settings store: " + quoted(file) + " lost its last " + std::to_string(made - held) +
                         (made - held == 1 ? " write" : " writes") +
                         (wal_copy.empty() ? " (its write-ahead log is gone)"
                                           : " (its write-ahead log was damaged); kept the log as " + quoted(wal_copy)) +
                         " and plays on what it holds");
                wal_copy.clear();
            }
            drop_wal_copy();
            store->writes_ = held;
            store->count_writes();
            if (!kept_aside.empty()) {
                store->recovered_ = true;
                // The values that could still be believed go into the fresh store at once.
                for (auto& [key, value] : store->values_) store->pending_.insert(key);
                store->write_pending();
                log_line(kept_aside + (store->values_.empty()
                                           ? std::string(" and started a fresh store")
                                           : " and started a fresh store with the " +
                                                 std::to_string(store->values_.size()) + " values it could read"));
            }
            return store;
        }
        sqlite3_close_v2(db);
        drop_wal_copy();

        if (found.verdict == Verdict::unreachable || attempt > 0) {
            // A full disk or a read-only folder keeps the store from being opened for writing,
            // not from being read: the player goes on with what was saved.
            std::string why;
            if (found.verdict == Verdict::unreachable && store->values_.empty() &&
                read_only(file, store->values_, why) && !store->values_.empty()) {
                log_line("settings store: cannot write to " + quoted(file) + " (" + found.reason + ")" + saved_only);
                store->waiting_for_room_ = true;
                return store;
            }
            log_line("settings store: cannot read " + quoted(file) + " (" + found.reason + ")" + memory_only);
            return store;
        }

        std::string error;
        fs::path aside = move_aside(file, error);
        if (aside.empty()) {
            log_line("settings store: " + quoted(file) + " is unreadable (" + found.reason +
                     ") and could not be moved aside (" + error + ")" + memory_only);
            return store;
        }
        kept_aside = "settings store: " + quoted(file) + " is unreadable (" + found.reason + "); kept it as " +
                     quoted(aside);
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

bool SqliteStore::reopen() {
    sqlite3* db = nullptr;
    Values on_disk;
    int rc = sqlite3_open_v2(file_.string().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) sqlite3_busy_timeout(db, 1000);
    Inspection found = rc == SQLITE_OK ? inspect(db, on_disk) : failed(db, rc);
    if (found.verdict == Verdict::ours) rc = configure(db, found, on_disk);
    if (found.verdict == Verdict::ours && rc == SQLITE_OK)
        rc = sqlite3_prepare_v3(db, upsert_sql, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
    if (found.verdict != Verdict::ours || rc != SQLITE_OK) {
        sqlite3_close_v2(db);
        return false;
    }
    db_ = db;
    waiting_for_room_ = false;
    // What the game changed meanwhile goes to the disk now.
    for (auto& [k, v] : values_)
        if (auto it = on_disk.find(k); it == on_disk.end() || it->second != v) pending_.insert(k);
    log_line("settings store: " + quoted(file_) + " takes writes again; saving the changes kept in memory");
    return true;
}

void SqliteStore::set(std::string_view key, int value) {
    const Change change{key, value};
    set_all({&change, 1});
}

void SqliteStore::set_all(std::span<const Change> changes) {
    for (const Change& c : changes) {
        const std::string& kept = remember(c.key, c.value);
        pending_.insert(kept);
    }
    if (!db_ && waiting_for_room_) reopen();
    // Every value that waits goes with these: a change split in two by an earlier failure is
    // never written half.
    if (db_) write_pending();
}

void SqliteStore::save() {
    if (!db_ && waiting_for_room_) reopen();
    if (!db_) return;
    write_pending();
    // Nothing is lost if this fails: the WAL already holds every commit.
    exec(db_, "PRAGMA wal_checkpoint(PASSIVE)");
}

void SqliteStore::write_pending() {
    if (pending_.empty()) return;
    const bool together = pending_.size() > 1;
    int rc = exec(db_, "BEGIN IMMEDIATE");
    for (auto key = pending_.begin(); rc == SQLITE_OK && key != pending_.end(); ++key) {
        const int value = get(*key);
        sqlite3_reset(upsert_);
        rc = sqlite3_bind_text64(upsert_, 1, key->data(), key->size(), SQLITE_STATIC, SQLITE_UTF8);
        if (rc == SQLITE_OK) rc = sqlite3_bind_int(upsert_, 2, value);
        if (rc == SQLITE_OK) rc = sqlite3_bind_int64(upsert_, 3, row_sum(*key, value));
        if (rc == SQLITE_OK) rc = sqlite3_step(upsert_);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc == SQLITE_OK) rc = exec(db_, "UPDATE writes SET count = count + 1");
    if (rc == SQLITE_OK) rc = exec(db_, "COMMIT");
    // Read before the reset and the rollback, which may replace the message.
    const std::string error = rc == SQLITE_OK ? std::string() : sqlite3_errmsg(db_);
    sqlite3_reset(upsert_);
    // SQLITE_STATIC: the statement must not keep pointing at a key once this returns.
    sqlite3_clear_bindings(upsert_);
    if (rc == SQLITE_OK) {
        pending_.clear();
        failing_ = false;
        ++writes_;
        count_writes();
        // The log folded back into the file at once: a log that is not there cannot be damaged.
        // Nothing is lost if this fails, the log holds the commit.
        exec(db_, "PRAGMA wal_checkpoint(TRUNCATE)");
        return;
    }
    if (!sqlite3_get_autocommit(db_)) exec(db_, "ROLLBACK");

    if (!failing_) {
        std::string what;
        for (const auto& key : pending_) what += (what.empty() ? "\"" : ", \"") + key + "\"";
        const std::string it = together ? "them" : "it";
        log_line("settings store: could not write " + what + " to " + quoted(file_) + " (" + error + "); keeping " +
                 it + " in memory and writing " + it + " again later");
    }
    failing_ = true;
}

}  // namespace engine
