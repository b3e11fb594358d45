#include "engine/store/sqlite_store.hpp"

#include "engine/core/log.hpp"
#include "tests/support/scoped_env.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <pwd.h>
#include <sys/fsuid.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;
using engine::LogCapture;
using engine::SqliteStore;

std::string read_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

/// Runs SQL on a file with a plain connection, as another program would.
void run_sql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

class SqliteStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "busline-store-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        // One level down, so opening has a directory to create.
        file_ = dir_ / "data" / "prefs.db";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    /// Files beside the store whose name starts with "prefs.db.damaged-", without companions.
    std::vector<fs::path> kept_aside() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(file_.parent_path())) {
            std::string name = entry.path().filename().string();
            if (name.rfind("prefs.db.damaged-", 0) != 0) continue;
            if (name.ends_with("-wal") || name.ends_with("-shm")) continue;
            found.push_back(entry.path());
        }
        return found;
    }

    /// Opens a store over a damaged file and checks the whole recovery: the file kept aside with
    /// its bytes, one log line naming both paths, a fresh store that keeps what is set. The log
    /// line goes to `line_out` when given.
    void expect_kept_aside_and_fresh_start(std::string* line_out = nullptr) {
        const std::string before = read_bytes(file_);
        const auto aside_before = kept_aside();
        {
            LogCapture log;
            auto store = SqliteStore::open(file_);
            ASSERT_TRUE(store->keeps_values());

            auto aside = kept_aside();
            ASSERT_EQ(aside.size(), aside_before.size() + 1);
            fs::path moved;
            for (const auto& p : aside)
                if (std::find(aside_before.begin(), aside_before.end(), p) == aside_before.end())
                    moved = p;
            EXPECT_EQ(read_bytes(moved), before);

            ASSERT_EQ(log.lines().size(), 1u);
            const std::string& line = log.lines()[0];
            if (line_out) *line_out = line;
            EXPECT_NE(line.find(file_.string() + "\""), std::string::npos) << line;
            EXPECT_NE(line.find(moved.string()), std::string::npos) << line;

            EXPECT_FALSE(store->has("Levels"));
            store->set("Levels", 3);
        }
        LogCapture log;
        auto reopened = SqliteStore::open(file_);
        EXPECT_TRUE(log.lines().empty());
        EXPECT_EQ(reopened->get("Levels"), 3);
    }

    fs::path dir_;
    fs::path file_;
};

// A key is bound as bytes, never spliced into SQL: each makes exactly one row.
TEST_F(SqliteStoreTest, EveryKeyIsOneRow) {
    const std::vector<std::string> keys = {"it's", "; DROP TABLE prefs; --", "'); DELETE FROM prefs; --",
                                           std::string("nul\0inside", 10), "nul", ""};
    {
        auto store = SqliteStore::open(file_);
        for (const auto& key : keys) store->set(key, 1);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file_.string().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* count = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM prefs", -1, &count, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(count, 0), static_cast<int>(keys.size()));
    sqlite3_finalize(count);
    sqlite3_close(db);
}

int value_for(int i) { return i * 7919 - 1000000; }

/// A writer on the store at `file` in a child process, calling `write_next` for ever and reporting
/// on a pipe each number it returns once its write is done: a report is a confirmed write.
struct Writer {
    pid_t pid = -1;
    int reports = -1;
};

Writer start_writer(const fs::path& file, const std::function<int(SqliteStore&)>& write_next) {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        close(pipe_fds[0]);
        auto store = SqliteStore::open(file);
        if (!store->keeps_values()) _exit(3);
        for (;;) {
            const int i = write_next(*store);
            if (write(pipe_fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(4);
        }
    }
    close(pipe_fds[1]);
    return {child, pipe_fds[0]};
}

/// The writer's next report, or none once its pipe has closed.
std::optional<int> next_report(const Writer& writer) {
    int i = 0;
    std::size_t got = 0;
    while (got < sizeof i) {
        const ssize_t n = read(writer.reports, reinterpret_cast<char*>(&i) + got, sizeof i - got);
        if (n <= 0) return std::nullopt;
        got += static_cast<std::size_t>(n);
    }
    return i;
}

TEST_F(SqliteStoreTest, KilledWriterLosesNoReportedWrite) {
    constexpr int kill_after = 300;
    int next = 0;
    const Writer writer = start_writer(file_, [&](SqliteStore& store) {
        store.set("k" + std::to_string(next), value_for(next));
        return next++;
    });
    ASSERT_GE(writer.pid, 0);

    std::vector<int> reported;
    while (static_cast<int>(reported.size()) < kill_after)
        if (auto i = next_report(writer)) reported.push_back(*i);
        else break;
    ASSERT_EQ(static_cast<int>(reported.size()), kill_after) << "the writer stopped on its own";
    kill(writer.pid, SIGKILL);
    // Reports already in the pipe are writes that completed before the kill.
    while (auto i = next_report(writer)) reported.push_back(*i);
    close(writer.reports);

    int status = 0;
    ASSERT_EQ(waitpid(writer.pid, &status, 0), writer.pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

    LogCapture log;
    auto store = SqliteStore::open(file_);
    EXPECT_TRUE(log.lines().empty());
    for (std::size_t n = 0; n < reported.size(); ++n) {
        ASSERT_EQ(reported[n], static_cast<int>(n));
        std::string key = "k" + std::to_string(n);
        ASSERT_TRUE(store->has(key)) << key << " of " << reported.size();
        ASSERT_EQ(store->get(key), value_for(static_cast<int>(n))) << key;
    }
}

// A purchase killed half-way leaves the coins and the bus as they were, or both changed: never
// the coins taken and the bus not owned. Each round kills the writer at another moment.
TEST_F(SqliteStoreTest, KilledWriterNeverLeavesHalfAChange) {
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const Writer writer = start_writer(file_, [](SqliteStore& store) {
            const int i = store.get("owned") + 1;
            const engine::Store::Change purchase[] = {{"coins", -i}, {"owned", i}};
            store.set_all(purchase);
            return i;
        });
        ASSERT_GE(writer.pid, 0);
        int last = 0;
        // A few confirmed changes, a different number each round, then the kill.
        for (int n = 0; n < 5 + round; ++n)
            if (auto i = next_report(writer)) last = *i;
            else break;
        kill(writer.pid, SIGKILL);
        while (auto i = next_report(writer)) last = *i;
        close(writer.reports);
        int status = 0;
        ASSERT_EQ(waitpid(writer.pid, &status, 0), writer.pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;

        LogCapture log;
        auto store = SqliteStore::open(file_);
        EXPECT_TRUE(log.lines().empty());
        EXPECT_GE(store->get("owned"), last);
        EXPECT_EQ(store->get("coins"), -store->get("owned"));
    }
}

TEST_F(SqliteStoreTest, GarbageFileIsKeptAsideAndAFreshStoreStarts) {
    fs::create_directories(file_.parent_path());
    std::string garbage = "these are not the settings you are looking for\n";
    for (int i = 0; i < 5000; ++i) garbage += static_cast<char>((i * 37 + 11) & 0xff);
    write_bytes(file_, garbage);

    expect_kept_aside_and_fresh_start();

    // Damaged again (within the same second, most likely): a second name, the first kept as is.
    write_bytes(file_, "still garbage, but different garbage");
    expect_kept_aside_and_fresh_start();
    auto aside = kept_aside();
    ASSERT_EQ(aside.size(), 2u);
    EXPECT_TRUE(read_bytes(aside[0]) == garbage || read_bytes(aside[1]) == garbage);
}

/// A small file system of its own for the store (a tmpfs), to fill or to make read-only; only
/// where the tests may mount one (as root), else the cases that need it are skipped.
class OwnFileSystem {
public:
    explicit OwnFileSystem(const fs::path& at) : at_(at) {
        fs::create_directories(at);
        mounted_ = ::mount("tmpfs", at.c_str(), "tmpfs", 0, "size=256k") == 0;
    }
    ~OwnFileSystem() {
        if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    bool read_only() { return ::mount("tmpfs", at_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=256k") == 0; }
    bool read_write() { return ::mount("tmpfs", at_.c_str(), "tmpfs", MS_REMOUNT, "size=256k") == 0; }
    /// Fills what is left of it with one file, to be removed again by `make_room`.
    void fill() {
        std::ofstream out(at_ / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (out.write(block.data(), block.size())) {
        }
    }
    void make_room() { fs::remove(at_ / "filler"); }

private:
    fs::path at_;
    bool mounted_ = false;
};

/// The files of `folder` reached as a user without privileges, for the cases where a permission
/// is denied: as root (whom no permission stops) the folder is handed to "nobody" and this thread
/// reaches files as that user until the guard goes; as anyone else, as that user.
class Unprivileged {
public:
    explicit Unprivileged(const fs::path& folder) {
        if (::geteuid() != 0) return;
        const uid_t nobody = 65534;
        std::error_code ec;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) ::lchown(entry.path().c_str(), nobody, nobody);
        ::lchown(folder.c_str(), nobody, nobody);
        for (fs::path up = folder.parent_path(); up.has_relative_path(); up = up.parent_path())
            fs::permissions(up, fs::perms::others_exec, fs::perm_options::add, ec);
        ::setfsgid(nobody);
        ::setfsuid(nobody);
        dropped_ = true;
    }
    ~Unprivileged() {
        if (!dropped_) return;
        ::setfsuid(0);
        ::setfsgid(0);
    }
    Unprivileged(const Unprivileged&) = delete;
    Unprivileged& operator=(const Unprivileged&) = delete;

private:
    bool dropped_ = false;
};

/// Flips the lowest bit of the first `text` at or after byte `from` of `file`; false if none.
bool flip_in(const fs::path& file, const std::string& text, std::size_t from) {
    std::string bytes = read_bytes(file);
    const std::size_t at = bytes.find(text, from);
    if (at == std::string::npos) return false;
    bytes[at + text.size() - 1] ^= 1;
    write_bytes(file, bytes);
    return true;
}

/// The page (counted from 1) where the b-tree named `name` starts.
std::size_t root_page(const fs::path& file, const char* name) {
    sqlite3* db = nullptr;
    sqlite3_open(file.string().c_str(), &db);
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = ?1", -1, &q, nullptr);
    sqlite3_bind_text(q, 1, name, -1, SQLITE_STATIC);
    const std::size_t page = sqlite3_step(q) == SQLITE_ROW ? static_cast<std::size_t>(sqlite3_column_int(q, 0)) : 0;
    sqlite3_finalize(q);
    sqlite3_close(db);
    return page;
}

/// What a game killed between its write and the folding of the log into the file leaves: one
/// more write in the write-ahead log (without its index), counted in the lock file beside it.
bool leave_a_write_in_the_log(const fs::path& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open(file.string().c_str(), &db) != SQLITE_OK) return false;
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    const bool written =
        sqlite3_exec(db, "PRAGMA journal_mode = WAL; UPDATE writes SET count = count + 1", nullptr, nullptr, nullptr) ==
        SQLITE_OK;
    sqlite3_close(db);
    const fs::path lock = file.string() + ".lock";
    long long count = 0;
    if (!written || std::sscanf(read_bytes(lock).c_str(), "writes %lld", &count) != 1) return false;
    write_bytes(lock, "writes " + std::to_string(count + 1) + "\n");
    std::error_code ec;
    fs::remove(file.string() + "-shm", ec);
    return fs::exists(file.string() + "-wal");
}

// Whatever happened to the file, the game starts: what can be read is read, what the player is
// told is one line (and the menu's notice where nothing will be kept), damage is kept aside and
// never written over, and a disk that only takes no writes (full, read-only, denied) is not
// damage: it loses nothing, and once it takes writes again the changes made meanwhile are saved.
TEST_F(SqliteStoreTest, DamageOfEveryKindStartsTheGameAndKeepsWhatCanBeKept) {
    constexpr std::size_t page = 4096;
    using Change = std::function<bool(const fs::path& file, OwnFileSystem& disk)>;
    struct Case {
        const char* what;
        // Damages the saved store at `file` before the game starts; false when this machine cannot.
        Change damage;
        bool kept_aside;
        std::vector<const char*> surviving;  // of TotalCash, levels, PrivacyAccepted
        const char* told;                    // a part of the one log line, or "" for none
        // The store keeps nothing it is given: the menu says progress will not be kept.
        bool notice = false;
        bool needs_own_disk = false;
        // Files reached as a user whom permissions stop.
        bool unprivileged = false;
        // What happens while the game runs, after the store opened.
        std::function<void(SqliteStore& store, OwnFileSystem& disk)> running = {};
        // Gives the disk back as it was, before the game's next write.
        Change recover = {};
        // That write reaches the disk (else it is kept in memory for the rest of the run).
        bool writes_again = true;
        // What the game finds as TotalCash, where that survives.
        int cash = 12345;
    };
    auto no_change = [](const fs::path&, OwnFileSystem&) { return true; };
    auto fill = [](const fs::path&, OwnFileSystem& disk) {
        disk.fill();
        return true;
    };
    auto make_room = [](const fs::path&, OwnFileSystem& disk) {
        disk.make_room();
        return true;
    };
    auto permissions = [](const fs::path& at, fs::perms p) {
        std::error_code ec;
        fs::permissions(at, p, ec);
        return !ec;
    };
    // A write left in the log, whose bytes `edit` then changes.
    auto damaged_log = [](void (*edit)(std::string& bytes)) {
        return [edit](const fs::path& f, OwnFileSystem&) {
            if (!leave_a_write_in_the_log(f)) return false;
            const fs::path wal = f.string() + "-wal";
            std::string bytes = read_bytes(wal);
            edit(bytes);
            write_bytes(wal, bytes);
            return true;
        };
    };
    const std::vector<const char*> all = {"TotalCash", "levels", "PrivacyAccepted"};
    const Case cases[] = {
        {.what = "truncated after its table",
         .damage = [](const fs::path& f, OwnFileSystem&) { fs::resize_file(f, 2 * page); return true; },
         .kept_aside = true, .surviving = {}, .told = "started a fresh store"},
        {.what = "its table's page zeroed",
         .damage =
             [](const fs::path& f, OwnFileSystem&) {
                 std::string bytes = read_bytes(f);
                 const std::size_t table = root_page(f, "prefs");
                 std::fill(bytes.begin() + (table - 1) * page, bytes.begin() + table * page, '\0');
                 write_bytes(f, bytes);
                 return true;
             },
         .kept_aside = true, .surviving = {}, .told = "started a fresh store"},
        {.what = "a bit flipped in the schema's collation",
         .damage = [](const fs::path& f, OwnFileSystem&) { return flip_in(f, "COLLATE BINARY", 0); },
         .kept_aside = true, .surviving = all, .told = "started a fresh store with the 3 values it could read"},
        {.what = "a bit flipped in the schema's column type",
         .damage = [](const fs::path& f, OwnFileSystem&) { return flip_in(f, "value INTEGER", 0); },
         .kept_aside = true, .surviving = all, .told = "started a fresh store with the 3 values it could read"},
        {.what = "a bit flipped in a key's name",
         .damage = [](const fs::path& f, OwnFileSystem&) { return flip_in(f, "TotalCash", (root_page(f, "prefs") - 1) * page); },
         .kept_aside = true, .surviving = {"levels", "PrivacyAccepted"}, .told = "the 2 values it could read"},
        {.what = "a bit flipped in the key index",
         .damage =
             [](const fs::path& f, OwnFileSystem&) {
                 return flip_in(f, "TotalCash", (root_page(f, "sqlite_autoindex_prefs_1") - 1) * page);
             },
         .kept_aside = true, .surviving = all, .told = "integrity check failed"},
        {.what = "a directory in the file's place",
         .damage =
             [](const fs::path& f, OwnFileSystem&) {
                 fs::remove(f);
                 fs::create_directory(f);
                 return true;
             },
         .kept_aside = true, .surviving = {}, .told = "not a file"},
        // What stands beside the store is its own fault: it goes aside alone, the store is read.
        {.what = "a directory in the WAL's place",
         .damage = [](const fs::path& f, OwnFileSystem&) { return fs::create_directory(fs::path(f.string() + "-wal")); },
         .kept_aside = true, .surviving = all, .told = "-wal\" beside the store was a folder; moved it aside as"},
        {.what = "a pipe in the WAL index's place",
         .damage = [](const fs::path& f, OwnFileSystem&) { return ::mkfifo((f.string() + "-shm").c_str(), 0644) == 0; },
         .kept_aside = true, .surviving = all, .told = "-shm\" beside the store was a pipe; moved it aside as"},
        {.what = "a link to nothing in the WAL's place",
         .damage =
             [](const fs::path& f, OwnFileSystem&) {
                 std::error_code ec;
                 fs::create_symlink(f.parent_path() / "gone", f.string() + "-wal", ec);
                 return !ec;
             },
         .kept_aside = true, .surviving = all, .told = "-wal\" beside the store was a link to nothing; moved it aside"},
        {.what = "a directory in the journal's place",
         .damage = [](const fs::path& f, OwnFileSystem&) { return fs::create_directory(fs::path(f.string() + "-journal")); },
         .kept_aside = true, .surviving = all, .told = "-journal\" beside the store was a folder"},
        // A write the last run left in the log: read back when the log is sound, told and kept
        // when damage lost it.
        {.what = "a sound write-ahead log left by the last run",
         .damage = [](const fs::path& f, OwnFileSystem&) { return leave_a_write_in_the_log(f); },
         .kept_aside = false, .surviving = all, .told = ""},
        {.what = "a bit flipped in the write-ahead log",
         .damage = damaged_log([](std::string& bytes) { bytes[32 + 24 + 100] ^= 1; }),  // in the first frame's page
         .kept_aside = true, .surviving = all, .told = "lost its last 1 write (its write-ahead log was damaged); kept the log as"},
        {.what = "the write-ahead log's header zeroed",
         .damage = damaged_log([](std::string& bytes) { std::fill(bytes.begin(), bytes.begin() + 32, '\0'); }),
         .kept_aside = true, .surviving = all, .told = "lost its last 1 write (its write-ahead log was damaged)"},
        {.what = "the write-ahead log cut short",
         .damage =
             [](const fs::path& f, OwnFileSystem&) {
                 if (!leave_a_write_in_the_log(f)) return false;
                 fs::resize_file(f.string() + "-wal", 32 + 24 + 1000);
                 return true;
             },
         .kept_aside = true, .surviving = all, .told = "lost its last 1 write"},
        {.what = "the write-ahead log gone",
         .damage =
             [](const fs::path& f, OwnFileSystem&) {
                 return leave_a_write_in_the_log(f) && fs::remove(f.string() + "-wal");
             },
         .kept_aside = false, .surviving = all, .told = "lost its last 1 write (its write-ahead log is gone)"},
        {.what = "a pipe in the file's place",
         .damage =
             [](const fs::path& f, OwnFileSystem&) {
                 fs::remove(f);
                 return ::mkfifo(f.c_str(), 0644) == 0;
             },
         .kept_aside = true, .surviving = {}, .told = "not a file"},
        {.what = "an empty file",
         .damage =
             [](const fs::path& f, OwnFileSystem&) {
                 fs::resize_file(f, 0);
                 return true;
             },
         .kept_aside = false, .surviving = {}, .told = ""},
        {.what = "a foreign database",
         .damage =
             [](const fs::path& f, OwnFileSystem&) {
                 fs::remove(f);
                 run_sql(f, "CREATE TABLE highscores (name TEXT, score INTEGER);");
                 return true;
             },
         .kept_aside = true, .surviving = {}, .told = "not a Busline settings store"},
        {.what = "a read-only file system (EROFS)",
         .damage = [](const fs::path&, OwnFileSystem& disk) { return disk.read_only(); },
         .kept_aside = false, .surviving = all, .told = "cannot write", .notice = true, .needs_own_disk = true,
         .recover = [](const fs::path&, OwnFileSystem& disk) { return disk.read_write(); }},
        {.what = "a full disk at start (ENOSPC)",
         .damage = fill,
         .kept_aside = false, .surviving = all, .told = "until it can be written again", .notice = true, .needs_own_disk = true,
         .recover = make_room},
        {.what = "a full disk at start, the last write still in the WAL without its index",
         .damage =
             [fill](const fs::path& f, OwnFileSystem& disk) {
                 // A game gone without closing its store (never closed here: released) leaves its
                 // last write in the WAL; the WAL index goes too.
                 const pid_t child = fork();
                 if (child == 0) {
                     SqliteStore::open(f).release()->set("TotalCash", 23456);
                     _exit(0);
                 }
                 int status = 0;
                 if (child < 0 || waitpid(child, &status, 0) != child || status != 0) return false;
                 if (!fs::exists(f.string() + "-wal") || !fs::remove(f.string() + "-shm")) return false;
                 return fill(f, disk);
             },
         .kept_aside = false, .surviving = all, .told = "until it can be written again", .notice = true, .needs_own_disk = true,
         .recover = make_room,
         .cash = 23456},
        {.what = "a disk that fills up while the game runs",
         .damage = no_change,
         .kept_aside = false, .surviving = all, .told = "could not write \"TotalCash\"", .needs_own_disk = true,
         .running =
             [](SqliteStore& store, OwnFileSystem& disk) {
                 disk.fill();
                 store.set("TotalCash", 54321);
             },
         .recover = make_room,
         .cash = 54321},
        {.what = "a folder the game may not write to (EACCES)",
         .damage = [&](const fs::path& f, OwnFileSystem&) { return permissions(f.parent_path(), fs::perms(0555)); },
         .kept_aside = false, .surviving = all, .told = "cannot write", .notice = true, .unprivileged = true,
         .recover = [&](const fs::path& f, OwnFileSystem&) { return permissions(f.parent_path(), fs::perms(0755)); }},
        {.what = "a store the game may not read (EACCES)",
         .damage = [&](const fs::path& f, OwnFileSystem&) { return permissions(f, fs::perms::none); },
         .kept_aside = false, .surviving = {}, .told = "cannot read", .notice = true, .unprivileged = true,
         .recover = [&](const fs::path& f, OwnFileSystem&) { return permissions(f, fs::perms(0644)); },
         .writes_again = false},
    };
    auto asides = [](const fs::path& folder) {
        return std::count_if(fs::directory_iterator(folder), fs::directory_iterator(), [](const fs::directory_entry& e) {
            return e.path().filename().string().find(".damaged-") != std::string::npos;
        });
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = dir_ / "case";
        fs::remove_all(folder);
        OwnFileSystem disk(folder);
        if (c.needs_own_disk && !disk.mounted()) {
            std::cout << "skipped \"" << c.what << "\": no file system of its own can be mounted here\n";
            continue;
        }
        const fs::path file = folder / "prefs.db";
        {
            auto store = SqliteStore::open(file);
            store->set("TotalCash", 12345);
            store->set("levels", 7);
            store->set("PrivacyAccepted", 1);
        }
        std::optional<Unprivileged> unprivileged;
        if (c.unprivileged) unprivileged.emplace(folder);
        ASSERT_TRUE(c.damage(file, disk));
        const auto aside_before = asides(folder);
        LogCapture log;
        auto store = SqliteStore::open(file);
        if (c.running) c.running(*store, disk);
        EXPECT_EQ(asides(folder) > aside_before, c.kept_aside);
        if (*c.told) {
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_NE(log.lines()[0].find(c.told), std::string::npos) << log.lines()[0];
            EXPECT_EQ(log.lines()[0].find('\n'), std::string::npos);
        } else {
            EXPECT_TRUE(log.lines().empty()) << log.lines().front();
        }
        EXPECT_EQ(store->keeps_values(), !c.notice);
        EXPECT_FALSE(store->written_elsewhere());
        for (const char* key : all) {
            const bool survives = std::find(c.surviving.begin(), c.surviving.end(), std::string_view(key)) !=
                                  c.surviving.end();
            EXPECT_EQ(store->has(key), survives) << key;
        }
        if (store->has("TotalCash")) {
            EXPECT_EQ(store->get("TotalCash"), c.cash);
        }

        // The next write, once the disk is as it was: a fresh or sound store keeps it, together
        // with what was changed meanwhile; a store that was only out of reach lost nothing.
        if (c.recover) {
            ASSERT_TRUE(c.recover(file, disk));
        }
        const int cash = store->get("TotalCash");
        store->set("Levels", 3);
        store.reset();
        auto reopened = SqliteStore::open(file);
        EXPECT_EQ(reopened->has("Levels"), c.writes_again);
        for (const char* key : c.recover ? all : c.surviving) EXPECT_TRUE(reopened->has(key)) << key;
        if (c.writes_again && reopened->has("TotalCash")) {
            EXPECT_EQ(reopened->get("TotalCash"), cash);
        }
    }
}

// One bit flipped anywhere in a saved store never changes a value without a word: the store gives
// each value as it was saved or not at all, and where one is missing the player is told and the
// file is kept aside.
TEST_F(SqliteStoreTest, NoFlippedBitChangesOrLosesAValueSilently) {
    std::map<std::string, int> saved = {{"TotalCash", 12345}, {"levels", 7}, {"PrivacyAccepted", 1}};
    for (int i = 0; i < 20; ++i) saved["BusPrice" + std::to_string(i)] = 1000 * i + 7;
    {
        auto store = SqliteStore::open(file_);
        for (const auto& [key, value] : saved) store->set(key, value);
    }
    const std::string original = read_bytes(file_);
    ASSERT_FALSE(fs::exists(file_.string() + "-wal"));
    std::uint64_t random = 0x9e3779b97f4a7c15ull;
    int told = 0;
    for (int flip = 0; flip < 300; ++flip) {
        random = random * 6364136223846793005ull + 1442695040888963407ull;
        const std::size_t bit = (random >> 20) % (original.size() * 8);
        SCOPED_TRACE("bit " + std::to_string(bit));
        std::string bytes = original;
        bytes[bit / 8] = static_cast<char>(bytes[bit / 8] ^ (1 << (bit % 8)));
        for (const auto& aside : kept_aside()) fs::remove(aside);
        write_bytes(file_, bytes);

        LogCapture log;
        auto store = SqliteStore::open(file_);
        bool all_there = true;
        for (const auto& [key, value] : saved) {
            all_there = all_there && store->has(key);
            if (store->has(key)) {
                EXPECT_EQ(store->get(key), value) << key;
            }
        }
        if (!all_there) {
            EXPECT_EQ(log.lines().size(), 1u);
            EXPECT_EQ(kept_aside().size(), 1u);
        }
        told += log.lines().empty() ? 0 : 1;
    }
    // Most flips land in the pages' unused room; some must have been found.
    EXPECT_GT(told, 0);
}

TEST_F(SqliteStoreTest, AFullDiskAtStartKeepsTheSavedValuesAndWritesTheChangesOnceThereIsRoom) {
    OwnFileSystem disk(dir_ / "small");
    if (!disk.mounted()) GTEST_SKIP() << "no file system of its own can be mounted here";
    const fs::path file = dir_ / "small" / "prefs.db";
    SqliteStore::open(file)->set("TotalCash", 12345);
    disk.fill();
    auto store = SqliteStore::open(file);
    EXPECT_EQ(store->get("TotalCash"), 12345);
    EXPECT_FALSE(store->keeps_values());
    store->set("TotalCash", 12000);
    EXPECT_EQ(store->get("TotalCash"), 12000);

    disk.make_room();
    LogCapture log;
    store->set("levels", 4);
    EXPECT_TRUE(store->keeps_values());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("takes writes again"), std::string::npos) << log.lines()[0];
    store.reset();
    auto reopened = SqliteStore::open(file);
    EXPECT_EQ(reopened->get("TotalCash"), 12000);
    EXPECT_EQ(reopened->get("levels"), 4);
}

// One store, one writer: a second instance plays on the saved values and writes nothing, even
// when the two start together on a damaged store.
TEST_F(SqliteStoreTest, ASecondInstanceReadsTheStoreAndWritesNothing) {
    fs::create_directories(file_.parent_path());
    write_bytes(file_, "junk");
    auto first = SqliteStore::open(file_);
    ASSERT_TRUE(first->keeps_values());
    first->set("TotalCash", 12345);
    LogCapture log;
    auto second = SqliteStore::open(file_);
    EXPECT_FALSE(second->keeps_values());
    EXPECT_TRUE(second->written_elsewhere());
    EXPECT_FALSE(first->written_elsewhere());
    EXPECT_EQ(second->get("TotalCash"), 12345);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("another instance"), std::string::npos) << log.lines()[0];
    EXPECT_EQ(kept_aside().size(), 1u);
    second->set("TotalCash", 1);
    first->set("levels", 2);
    second.reset();
    first.reset();
    auto after = SqliteStore::open(file_);
    EXPECT_EQ(after->get("TotalCash"), 12345);
    EXPECT_EQ(after->get("levels"), 2);
}

// Two instances started at the same moment on a damaged store: one keeps it aside and writes,
// the other writes nothing, and nothing the writer saved is lost or taken for damage.
TEST_F(SqliteStoreTest, TwoInstancesStartingTogetherOnADamagedStoreHaveOneWriter) {
    fs::create_directories(file_.parent_path());
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        for (const auto& entry : fs::directory_iterator(file_.parent_path())) fs::remove(entry.path());
        write_bytes(file_, "junk");
        // `go` starts both at once; `hold` keeps both running until both have written (its own
        // pipe: waiting on `go` for its end could take the other instance's start byte).
        int go[2], done[2], hold[2];
        ASSERT_EQ(pipe(go), 0);
        ASSERT_EQ(pipe(done), 0);
        ASSERT_EQ(pipe(hold), 0);
        pid_t children[2];
        for (int i = 0; i < 2; ++i) {
            children[i] = fork();
            ASSERT_GE(children[i], 0);
            if (children[i] == 0) {
                close(go[1]);
                close(hold[1]);
                char byte = 0;
                if (read(go[0], &byte, 1) != 1) _exit(3);
                auto store = SqliteStore::open(file_);
                store->set("writer" + std::to_string(i), 1);
                const char wrote = store->keeps_values() ? '1' : '0';
                if (write(done[1], &wrote, 1) != 1) _exit(4);
                if (read(hold[0], &byte, 1) != 0) _exit(5);
                _exit(0);
            }
        }
        close(go[0]);
        close(done[1]);
        close(hold[0]);
        ASSERT_EQ(write(go[1], "xx", 2), 2);
        char wrote[2] = {};
        ASSERT_EQ(read(done[0], &wrote[0], 1), 1);
        ASSERT_EQ(read(done[0], &wrote[1], 1), 1);
        close(go[1]);
        close(hold[1]);
        close(done[0]);
        for (pid_t child : children) {
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
        EXPECT_EQ((wrote[0] == '1') + (wrote[1] == '1'), 1);
        EXPECT_EQ(kept_aside().size(), 1u);
        auto after = SqliteStore::open(file_);
        EXPECT_EQ(after->has("writer0") + after->has("writer1"), 1);
    }
}

// Stores written before rows had checksums open as they are and gain them; nothing is kept aside.
TEST_F(SqliteStoreTest, AStoreWithoutChecksumsGainsThem) {
    fs::create_directories(file_.parent_path());
    run_sql(file_,
            "PRAGMA application_id = 1112755278; PRAGMA user_version = 1;"
            "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL COLLATE BINARY, value INTEGER NOT NULL);"
            "INSERT INTO prefs VALUES ('TotalCash', 12345), ('levels', 7);");
    {
        LogCapture log;
        auto store = SqliteStore::open(file_);
        EXPECT_TRUE(log.lines().empty()) << log.lines().front();
        EXPECT_EQ(store->get("TotalCash"), 12345);
        EXPECT_TRUE(kept_aside().empty());
    }
    // Checked now: a flipped key no longer passes.
    ASSERT_TRUE(flip_in(file_, "TotalCash", (root_page(file_, "prefs") - 1) * 4096));
    LogCapture log;
    auto store = SqliteStore::open(file_);
    EXPECT_FALSE(store->has("TotalCash"));
    EXPECT_EQ(store->get("levels"), 7);
    EXPECT_EQ(kept_aside().size(), 1u);
}

// A damaged page makes the integrity check list a problem for every cell on it: the log says
// the first one, on one line.
TEST_F(SqliteStoreTest, DamagedPagesAreReportedOnOneLineWithTheFirstProblem) {
    SqliteStore::open(file_)->set("TotalCash", 12345);
    run_sql(file_,
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
            "INSERT INTO prefs (key, value) SELECT 'key' || i, i FROM n;");
    std::string bytes = read_bytes(file_);
    ASSERT_GT(bytes.size(), 8u * 4096u);
    for (std::size_t at = 5 * 4096 + 100; at < 5 * 4096 + 4000; ++at) bytes[at] = static_cast<char>(at * 7);
    write_bytes(file_, bytes);

    std::string line;
    expect_kept_aside_and_fresh_start(&line);
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    EXPECT_NE(line.find("integrity check failed: "), std::string::npos) << line;
    EXPECT_EQ(line.find("***"), std::string::npos) << line;
    EXPECT_LT(line.size(), 300u) << line;
}

TEST_F(SqliteStoreTest, ForeignDatabaseIsKeptAside) {
    fs::create_directories(file_.parent_path());
    run_sql(file_,
            "CREATE TABLE highscores (name TEXT, score INTEGER);"
            "INSERT INTO highscores VALUES ('ada', 100);");
    expect_kept_aside_and_fresh_start();
}

TEST_F(SqliteStoreTest, StoreWithCaseBlindKeysIsKeptAside) {
    // Ours by its header, but lookups in it would merge "Levels" and "levels".
    SqliteStore::open(file_)->set("TotalCash", 12345);
    run_sql(file_,
            "DROP TABLE prefs;"
            "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL COLLATE NOCASE,"
            "                    value INTEGER NOT NULL);");
    expect_kept_aside_and_fresh_start();
}

TEST_F(SqliteStoreTest, FailedWriteIsLoggedOnceAndWrittenLater) {
    auto store = SqliteStore::open(file_);
    store->set("a", 0);

    // Another connection holding the write lock makes our writes fail after the busy wait.
    sqlite3* locker = nullptr;
    ASSERT_EQ(sqlite3_open(file_.string().c_str(), &locker), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(locker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        LogCapture log;
        store->set("a", 1);
        store->set("b", 2);
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(store->get("a"), 1);
        EXPECT_EQ(store->get("b"), 2);
    }
    sqlite3_exec(locker, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(locker);

    // The next write that gets through brings the earlier ones along.
    store->set("c", 3);
    store.reset();
    auto reopened = SqliteStore::open(file_);
    EXPECT_EQ(reopened->get("a"), 1);
    EXPECT_EQ(reopened->get("b"), 2);
    EXPECT_EQ(reopened->get("c"), 3);
}

using test_support::ScopedEnv;

// SQLite opens no path longer than its limit: the store says so, not only that it cannot read.
TEST_F(SqliteStoreTest, APathBeyondSqlitesLimitIsSaidToBeOne) {
    fs::path deep = dir_;
    for (int i = 0; i < 9; ++i) deep /= std::string(60, 'd');
    LogCapture log;
    auto store = SqliteStore::open(deep / "prefs.db");
    EXPECT_FALSE(store->keeps_values());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("is longer than the 511 bytes SQLite can open; settings are kept in memory only"),
              std::string::npos)
        << log.lines()[0];
}

TEST(SqliteStoreDefaultFile, FollowsDataDirThenXdgThenHome) {
    ScopedEnv home("HOME", "/home/driver");
    {
        ScopedEnv data("BUSLINE_DATA_DIR", "/srv/busline data");
        ScopedEnv xdg("XDG_DATA_HOME", "/xdg");
        EXPECT_EQ(SqliteStore::default_file(), fs::path("/srv/busline data/prefs.db"));
    }
    {
        ScopedEnv data("BUSLINE_DATA_DIR", "");
        ScopedEnv xdg("XDG_DATA_HOME", "/xdg");
        EXPECT_EQ(SqliteStore::default_file(), fs::path("/xdg/busline/prefs.db"));
    }
    {
        ScopedEnv data("BUSLINE_DATA_DIR", nullptr);
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        EXPECT_EQ(SqliteStore::default_file(),
                  fs::path("/home/driver/.local/share/busline/prefs.db"));
    }
    // Without a usable HOME, the home the password database gives; never the current folder.
    passwd* me = getpwuid(getuid());
    ASSERT_NE(me, nullptr);
    for (const char* unusable : {static_cast<const char*>(nullptr), "", "relative/home"}) {
        SCOPED_TRACE(unusable ? unusable : "(unset)");
        ScopedEnv data("BUSLINE_DATA_DIR", nullptr);
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        ScopedEnv no_home("HOME", unusable);
        EXPECT_EQ(SqliteStore::default_file(), fs::path(me->pw_dir) / ".local/share/busline/prefs.db");
    }
}

}  // namespace
