/*
 * Runs the text store over an in-memory shelf and checks the exact text it writes, the texts it
 * accepts, and what it does when reading or writing fails. The tests set values through a store,
 * look at the shelf behind it, then open another store on the same shelf to see what a later run
 * would load. Switches on the shelf make reads or writes fail, add an older copy or name another
 * writer. A LogCapture holds the log lines of its scope, so tests open one just before the step
 * whose messages count.
 */
#include "engine/store/text_store.hpp"

#include "engine/core/log.hpp"
#include "tests/engine/store/shelf_slot.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {
using engine::LogCapture;
using engine::TextSlot;
using engine::TextStore;
using test_support::Shelf;
using test_support::ShelfSlot;

constexpr const char* key = "busline.store";

// Each call builds a new slot and store over the same shelf, so calling it twice on one shelf
// stands for quitting and starting again. Tests declare the shelf before the store so that it is
// destroyed after it.
std::unique_ptr<TextStore> open_on(Shelf& shelf) {
    return TextStore::open(std::make_unique<ShelfSlot>(shelf, key));
}

/// Adds the closing line the store writes, computed here from the documented format.
std::string sealed(const std::string& body, int count) {
    // This is 64-bit FNV-1a: xor the byte in first, then multiply, wrapping modulo 2^64. Swapping
    // the two steps gives a different sum.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (char c : body) {
        // Where char is signed, a byte above 0x7f would sign-extend and flip the upper 56 bits
        // too, hence the cast.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    // Sixteen hex digits and the terminating nul.
    char sum[17];
    std::snprintf(sum, sizeof sum, "%016llx", static_cast<unsigned long long>(hash));
    // The sum covers the header and the entries but not the closing line itself. A wrong count
    // therefore still comes with a matching sum, which the "wrong count" case below relies on.
    return body + "end " + std::to_string(count) + " " + sum + "\n";
}

const std::string header = "busline-store 1\n";

TEST(TextStore, TextIsTheDocumentedFormat) {
    Shelf shelf;
    auto store = open_on(shelf);
    // Saving a store that holds nothing still writes a complete text, with a count of 0.
    store->save();
    EXPECT_EQ(shelf.items[key], sealed(header, 0));
    store->set("coins", 120);
    store->set("a=b", -1);
    store->set("Levels", 4);
    // No save comes before this check, because set writes by itself. Entries come out in byte
    // order, not in the order they were set: 'L' (0x4c), 'a' (0x61), 'c' (0x63). The '=' inside
    // the key becomes \x3d, which leaves one bare '=' on the line to part key from value.
    EXPECT_EQ(shelf.items[key], sealed(header + "Levels=4\na\\x3db=-1\ncoins=120\n", 3));

    // And texts written by hand to that format load.
    {
        Shelf empty;
        empty.items[key] = sealed(header, 0);
        LogCapture log;
        EXPECT_TRUE(open_on(empty)->keeps_values());
        EXPECT_TRUE(log.lines().empty());
    }
    Shelf by_hand;
    // \x20 and \x5c decode to a space and a backslash, so the second key is "say" followed by
    // those two characters.
    by_hand.items[key] = sealed(header + "Levels=9\nsay\\x20\\x5c=2\n", 2);
    LogCapture log;
    auto loaded = open_on(by_hand);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(loaded->get("Levels"), 9);
    EXPECT_EQ(loaded->get("say \\"), 2);
}

TEST(TextStore, EveryWriteIsAWholeStore) {
    Shelf shelf;
    auto store = open_on(shelf);
    const std::vector<std::pair<std::string, int>> sets = {{"a", 1}, {"b", 2}, {"a", 3}, {"c", 4}};
    for (const auto& [k, v] : sets) store->set(k, v);
    store->save();
    // One write for each set, and one more for the save, which writes even though nothing has
    // changed since the last set.
    ASSERT_EQ(shelf.written.size(), sets.size() + 1);

    // Whatever moment storage is looked at, it holds a complete store of what was set until then.
    std::map<std::string, int> expected;
    for (std::size_t i = 0; i < shelf.written.size(); ++i) {
        // The last write comes from save and adds nothing to what is expected. After write 2, for
        // example, the map holds a=3 and b=2, and "c" must still be absent.
        if (i < sets.size()) expected[sets[i].first] = sets[i].second;
        Shelf moment;
        moment.items[key] = shelf.written[i];
        LogCapture log;
        auto seen = open_on(moment);
        EXPECT_TRUE(log.lines().empty()) << "write " << i;
        for (const auto& [k, v] : expected) EXPECT_EQ(seen->get(k), v) << "write " << i;
        EXPECT_EQ(seen->has("c"), expected.count("c") == 1) << "write " << i;
    }
}

// Plain ASCII, one line per key plus the first and the last, whatever the keys: the text
// survives any string storage.
TEST(TextStore, TextIsPlainAsciiOneLineAKey) {
    // The length of 10 is given because a string built from the bare literal would stop at the nul
    // after three characters.
    const std::vector<std::string> keys = {"", "line\nbreak", "\r\n", "\\x41", std::string("nul\0inside", 10),
                                           "\xff\xfe", "Überholverbot", "🚌", "end 1 0000000000000000"};
    Shelf shelf;
    auto store = open_on(shelf);
    for (const auto& k : keys) store->set(k, 1);
    const std::string& text = shelf.items[key];
    std::size_t lines = 0;
    for (char c : text) {
        EXPECT_TRUE(c == '\n' || (c >= 0x20 && c <= 0x7e)) << static_cast<int>(c);
        lines += c == '\n';
    }
    // The keys must stay distinct for this sum to hold: nine keys give eleven lines, and the empty
    // key has a line of its own.
    EXPECT_EQ(lines, keys.size() + 2);
}

// Storage holds the old text or the new one: a change of several values is one text, written once.
TEST(TextStore, AChangeOfSeveralValuesIsOneWrite) {
    Shelf shelf;
    auto store = open_on(shelf);
    store->set("TotalCash", 10000);
    // Taken after the first set, which has already written once, so that only the writes of
    // set_all are counted.
    const std::size_t before = shelf.written.size();
    const engine::Store::Change purchase[] = {{"TotalCash", 0}, {"PlayerLock1", 1}};
    store->set_all(purchase);
    ASSERT_EQ(shelf.written.size(), before + 1);
    EXPECT_NE(shelf.written.back().find("PlayerLock1=1\nTotalCash=0\n"), std::string::npos) << shelf.written.back();
}

// One way a text can be broken: a name for the test trace, the text put in the slot, and the exact
// words the log must give in parentheses.
struct Damage {
    const char* what;
    std::string text;
    std::string reason;
};

// Starts from a text the store wrote itself and spoils it in one place at a time. Cases built with
// sealed carry a correct checksum, so that the reader gets past that check and has to object to
// the fault being tested.
std::vector<Damage> damaged_texts() {
    Shelf scratch;
    {
        auto store = open_on(scratch);
        store->set("Levels", 4);
        store->set("coins", 120);
        store->set("sound", 1);
    }
    const std::string good = scratch.items[key];
    const std::string body = header + "Levels=4\ncoins=120\nsound=1\n";
    // Searching from size - 2 skips the newline that ends the text and finds the one before the
    // closing line; adding 1 gives the start of that line.
    const std::size_t last_line = good.rfind('\n', good.size() - 2) + 1;

    std::string flipped = good;
    flipped[good.find("coins")] ^= 0x20;  // "Coins": still a well-formed line
    std::string wrong_sum = good;
    // The last hex digit, just before the final newline. It is swapped for a different valid
    // digit, so the closing line stays well formed and only the sum is wrong.
    wrong_sum[good.size() - 2] = wrong_sum[good.size() - 2] == '0' ? '1' : '0';

    return {
        {"empty", "", "it is empty"},
        {"foreign text", "{\"Levels\": 4, \"coins\": 120}", "not a Busline settings store"},
        {"bare lines", "Levels=4\ncoins=120\n", "not a Busline settings store"},
        {"newer version", sealed("busline-store 2\nLevels=4\n", 1), "unknown store version 2"},
        {"header only", header, "it ends early"},
        {"cut inside a line", good.substr(0, good.find("coins") + 3), "it ends early"},
        {"cut at a line end", good.substr(0, last_line), "it ends early"},
        {"flipped byte", flipped, "checksum mismatch"},
        {"wrong checksum", wrong_sum, "checksum mismatch"},
        {"wrong count", sealed(body, 4), "it says 4 entries but holds 3"},
        {"unreadable closing line", body + "end three 0123456789abcdef\n",
         "its last line is malformed"},
        {"line without a value", sealed(header + "Levels\n", 1), "line 2 is malformed"},
        {"value beyond int", sealed(header + "Levels=2147483648\n", 1), "line 2 is malformed"},
        {"raw tab in a key", sealed(header + "a\tb=1\n", 1), "line 2 is malformed"},
        {"broken escape", sealed(header + "a\\x4=1\n", 1), "line 2 is malformed"},
        {"repeated key", sealed(header + "a=1\na=2\n", 2), "line 3 repeats a key"},
    };
}

// Every case gets its own shelf, so the name of the kept text ends in 1 each time.
TEST(TextStore, DamagedTextIsKeptAsideAndAFreshStoreStarts) {
    for (const Damage& damage : damaged_texts()) {
        SCOPED_TRACE(damage.what);
        Shelf shelf;
        shelf.items[key] = damage.text;
        {
            LogCapture log;
            auto store = open_on(shelf);
            EXPECT_TRUE(store->keeps_values());
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_EQ(log.lines()[0], "settings store: \"busline.store\" is unreadable (" +
                                          damage.reason +
                                          "); kept it as \"busline.store.damaged-1\" and started "
                                          "a fresh store");
            EXPECT_EQ(shelf.items["busline.store.damaged-1"], damage.text);
            // Nothing is salvaged from a damaged text, even where its "Levels=4" line is intact,
            // as in the wrong count case.
            EXPECT_FALSE(store->has("Levels"));
            store->set("Levels", 3);
        }
        LogCapture log;
        auto reopened = open_on(shelf);
        // The set above has put a sound text in the slot, so the second opening has nothing to
        // report and leaves the kept text alone.
        EXPECT_TRUE(log.lines().empty());
        EXPECT_EQ(reopened->get("Levels"), 3);
        EXPECT_EQ(shelf.items["busline.store.damaged-1"], damage.text);
    }
}

// Where the slot keeps an older copy (the browser's second copy), a damaged newer one gives way
// to it: kept aside, and the player goes on from the older copy if it is sound, which every copy
// holds again at once; else that one is kept aside too and a fresh store starts.
TEST(TextStore, ADamagedNewerCopyGivesWayToASoundOlderOne) {
    Shelf scratch;
    open_on(scratch)->set("TotalCash", 12345);
    const std::string sound = scratch.items[key];
    for (const Damage& damage : damaged_texts()) {
        SCOPED_TRACE(damage.what);
        Shelf shelf;
        shelf.items[key] = damage.text;
        shelf.older = sound;
        LogCapture log;
        auto store = open_on(shelf);
        EXPECT_TRUE(store->keeps_values());
        EXPECT_EQ(store->get("TotalCash"), 12345);
        EXPECT_EQ(log.lines(), std::vector<std::string>{"settings store: \"busline.store\" is unreadable (" +
                                                        damage.reason +
                                                        "); kept it as \"busline.store.damaged-1\" and went on "
                                                        "from its older copy"});
        EXPECT_EQ(shelf.items["busline.store.damaged-1"], damage.text);
        // The older text goes back into the slot unchanged, in a single write made while opening.
        // Moving the damaged text aside does not show up in this list.
        EXPECT_EQ(shelf.written, std::vector<std::string>{sound});
    }

    // With both copies unreadable, the newer one is kept as number 1 and the older as number 2,
    // and one log line tells of both.
    Shelf shelf;
    shelf.items[key] = "garbage";
    shelf.older = "";
    LogCapture log;
    auto store = open_on(shelf);
    EXPECT_TRUE(store->keeps_values());
    EXPECT_FALSE(store->has("TotalCash"));
    EXPECT_EQ(log.lines(), std::vector<std::string>{
                               "settings store: \"busline.store\" is unreadable (not a Busline settings store); "
                               "kept it as \"busline.store.damaged-1\", its older copy is unreadable too (it is "
                               "empty); kept it as \"busline.store.damaged-2\" and started a fresh store"});
    EXPECT_EQ(shelf.items["busline.store.damaged-1"], "garbage");
    EXPECT_EQ(shelf.items["busline.store.damaged-2"], "");
    store->set("TotalCash", 7);
    EXPECT_EQ(open_on(shelf)->get("TotalCash"), 7);
}

// One store, one writer: where another tab of the game writes the slot, this one plays on what is
// saved, writes nothing, keeps even a damaged text where it is, and says so once.
TEST(TextStore, AStoreWrittenElsewhereIsReadAndNeverWritten) {
    Shelf shelf;
    open_on(shelf)->set("TotalCash", 12345);
    const std::string saved = shelf.items[key];
    // Set only after the first store has saved its value. The log quotes this text word for word.
    shelf.writer = "another tab of the game";
    {
        LogCapture log;
        auto store = open_on(shelf);
        EXPECT_FALSE(store->keeps_values());
        EXPECT_TRUE(store->written_elsewhere());
        EXPECT_EQ(store->get("TotalCash"), 12345);
        EXPECT_EQ(log.lines(), std::vector<std::string>{
                                   "settings store: \"busline.store\" is in use by another tab of the game; this "
                                   "one plays on its saved values and keeps its changes in memory"});
        store->set("TotalCash", 1);
        store->save();
        // The change is visible to this store although the shelf still holds 12345.
        EXPECT_EQ(store->get("TotalCash"), 1);
        EXPECT_EQ(shelf.items[key], saved);
    }
    shelf.items[key] = "garbage";
    LogCapture log;
    auto store = open_on(shelf);
    EXPECT_FALSE(store->has("TotalCash"));
    EXPECT_EQ(log.lines(), std::vector<std::string>{
                               "settings store: \"busline.store\" is in use by another tab of the game; this one "
                               "could not read it (not a Busline settings store) and keeps its changes in memory"});
    // Comparing the whole map also proves that no damaged-1 entry was added.
    EXPECT_EQ(shelf.items, (std::map<std::string, std::string>{{key, "garbage"}}));
}

// A text kept by an earlier run is never replaced; the number goes up until a name is free.
TEST(TextStore, AsideNameIsTheFirstFreeOne) {
    Shelf shelf;
    shelf.items["busline.store.damaged-1"] = "from an earlier run";
    shelf.items[key] = "garbage";
    LogCapture log;
    auto store = open_on(shelf);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("kept it as \"busline.store.damaged-2\""), std::string::npos);
    EXPECT_EQ(shelf.items["busline.store.damaged-1"], "from an earlier run");
    EXPECT_EQ(shelf.items["busline.store.damaged-2"], "garbage");
}

TEST(TextStore, DamagedTextThatCannotBeMovedIsNeverWrittenOver) {
    Shelf shelf;
    shelf.items[key] = "garbage";
    // Must be set before opening, since the move aside happens during open.
    shelf.refuse_writes = true;
    LogCapture log;
    auto store = open_on(shelf);
    EXPECT_FALSE(store->keeps_values());
    EXPECT_EQ(log.lines(), std::vector<std::string>{
                               "settings store: \"busline.store\" is unreadable (not a Busline "
                               "settings store) and could not be moved aside (quota exceeded); "
                               "settings are kept in memory only"});

    // Storage that recovers later changes nothing for this store: having failed to move the text
    // at opening, it stays in memory, and neither set nor save touches the slot.
    shelf.refuse_writes = false;
    store->set("Levels", 2);
    store->save();
    EXPECT_EQ(store->get("Levels"), 2);
    EXPECT_EQ(shelf.items, (std::map<std::string, std::string>{{key, "garbage"}}));
}

TEST(TextStore, UnreadableStorageKeepsSettingsInMemory) {
    Shelf shelf;
    // A failed read is not the same as an empty slot. Starting a fresh store here could write over
    // values that are merely out of reach for now.
    shelf.refuse_reads = true;
    LogCapture log;
    auto store = open_on(shelf);
    EXPECT_FALSE(store->keeps_values());
    EXPECT_EQ(log.lines(), std::vector<std::string>{
                               "settings store: cannot read \"busline.store\" (storage is off); "
                               "settings are kept in memory only"});
    store->set("Levels", 5);
    store->save();
    EXPECT_EQ(store->get("Levels"), 5);
    EXPECT_TRUE(shelf.written.empty());
}

TEST(TextStore, FailedWriteIsLoggedOnceAndWrittenLater) {
    Shelf shelf;
    auto store = open_on(shelf);
    // Gives storage a last good text, a=0, to fall back on while writes fail.
    store->set("a", 0);

    shelf.refuse_writes = true;
    {
        LogCapture log;
        store->set("a", 1);
        store->set("b", 2);
        store->save();
        // Three writes fail in a row but only the first is logged, which is why the line names "a"
        // and not "b".
        EXPECT_EQ(log.lines(), std::vector<std::string>{
                                   "settings store: could not write \"a\" to \"busline.store\" "
                                   "(quota exceeded); keeping it in memory and writing it again "
                                   "later"});
        EXPECT_EQ(store->get("a"), 1);
        EXPECT_EQ(store->get("b"), 2);
        EXPECT_EQ(open_on(shelf)->get("a"), 0);  // storage still holds the last good write
    }

    // The next write that gets through brings the earlier ones along.
    shelf.refuse_writes = false;
    // Each write carries the whole store, so setting "c" also delivers a=1 and b=2.
    store->set("c", 3);
    {
        auto reopened = open_on(shelf);
        EXPECT_EQ(reopened->get("a"), 1);
        EXPECT_EQ(reopened->get("b"), 2);
        EXPECT_EQ(reopened->get("c"), 3);
    }

    // A new run of failures is logged again; this time save is the first to fail and the last to
    // retry.
    shelf.refuse_writes = true;
    {
        LogCapture log;
        // Save has no single key to blame, so its message speaks of the settings as a whole. The
        // failing set after it belongs to the same run and stays silent.
        store->save();
        store->set("d", 4);
        EXPECT_EQ(log.lines(), std::vector<std::string>{
                                   "settings store: could not write the settings to "
                                   "\"busline.store\" (quota exceeded); keeping them in memory "
                                   "and writing them again later"});
    }
    shelf.refuse_writes = false;
    // Save alone is enough to deliver the pending "d"; no further set is needed.
    store->save();
    EXPECT_EQ(open_on(shelf)->get("d"), 4);
}

TEST(TextStore, FailedWriteOfAKeyWithANewlineIsStillOneLogLine) {
    Shelf shelf;
    auto store = open_on(shelf);
    shelf.refuse_writes = true;
    LogCapture log;
    store->set("two\nlines", 1);
    ASSERT_EQ(log.lines().size(), 1u);
    // The log spells the key with the same kind of escape as the stored text, newline as \x0a, so
    // a key cannot split a message in two.
    EXPECT_NE(log.lines()[0].find("\"two\\x0alines\""), std::string::npos) << log.lines()[0];
}

}  // namespace
