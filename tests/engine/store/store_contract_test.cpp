// What every settings store promises, tested over the desktop's SQLite store and the text store
// the browser keeps: values survive the program, every key comes back exactly as it was set,
// and a change of several values is written whole.

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/store/sqlite_store.hpp"
#include "engine/store/text_store.hpp"
#include "tests/engine/store/shelf_slot.hpp"

namespace {
namespace fs = std::filesystem;
using engine::LogCapture;

/// The SQLite store in a fresh folder of its own.
struct SqliteKind {
    SqliteKind() {
        std::string pattern = (fs::temp_directory_path() / "busline-contract-XXXXXX").string();
        if (mkdtemp(pattern.data())) dir = pattern;
    }
    ~SqliteKind() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::unique_ptr<engine::Store> open() { return engine::SqliteStore::open(dir / "prefs.db"); }
    fs::path dir;
};

/// The text store on a shelf of named texts.
struct TextKind {
    std::unique_ptr<engine::Store> open() {
        return engine::TextStore::open(std::make_unique<test_support::ShelfSlot>(shelf, "busline.store"));
    }
    test_support::Shelf shelf;
};

template <class Kind>
class StoreContract : public ::testing::Test {
protected:
    Kind kind;
};

using Kinds = ::testing::Types<SqliteKind, TextKind>;
TYPED_TEST_SUITE(StoreContract, Kinds);

TYPED_TEST(StoreContract, ValuesSurviveReopening) {
    LogCapture log;
    {
        auto store = this->kind.open();
        ASSERT_TRUE(store->keeps_values());
        EXPECT_FALSE(store->has("coins"));
        EXPECT_EQ(store->get("coins"), 0);

        store->set("coins", 120);
        store->set("Levels", 4);
        store->set("coins", -7);  // replaces, not adds
        EXPECT_TRUE(store->has("coins"));
        EXPECT_EQ(store->get("coins"), -7);
        store->save();
    }
    auto store = this->kind.open();
    EXPECT_EQ(store->get("coins"), -7);
    EXPECT_EQ(store->get("Levels"), 4);
    EXPECT_FALSE(store->has("missing"));
    EXPECT_EQ(store->get("missing"), 0);
    EXPECT_TRUE(log.lines().empty());
}

/// Keys that trip up quoting, escaping, SQL, encodings and case: each one its own setting.
const std::vector<std::pair<std::string, int>>& tricky_keys() {
    static const std::vector<std::pair<std::string, int>> cases = {
        {"", 1},
        {" ", 2},
        {" two words ", 3},
        {"=", 4},
        {"a=b=c", 5},
        {"\n", 6},
        {"line\nbreak", 7},
        {"\r\n", 8},
        {"\\", 9},
        {"\\x41", 10},  // spelled like an escape
        {"end 1 0000000000000000", 11},
        {"busline-store 1", 12},
        {std::string("nul\0inside", 10), 13},
        {"nul", 14},
        {"\xff\xfe", 15},  // not UTF-8
        {"Überholverbot", 16},
        {"автобус", 17},
        {"バス", 18},
        {"🚌", 19},
        {"Levels", 20},
        {"levels", 21},
        {"LEVELS", 22},
        {"it's", 23},
        {"say \"hi\"", 24},
        {"; DROP TABLE prefs; --", 25},
        {"'); DELETE FROM prefs; --", 26},
        {"zero", 0},
        {"min", INT_MIN},
        {"max", INT_MAX},
    };
    return cases;
}

TYPED_TEST(StoreContract, TrickyKeysRoundTripExactly) {
    {
        auto store = this->kind.open();
        for (const auto& [key, value] : tricky_keys()) store->set(key, value);
    }
    LogCapture log;
    auto store = this->kind.open();
    EXPECT_TRUE(log.lines().empty());
    for (const auto& [key, value] : tricky_keys()) {
        EXPECT_TRUE(store->has(key)) << key;
        EXPECT_EQ(store->get(key), value) << key;
    }
    EXPECT_FALSE(store->has("lEVELS"));
    EXPECT_FALSE(store->has("uberholverbot"));
}

TYPED_TEST(StoreContract, AChangeOfSeveralValuesKeepsThemAll) {
    {
        auto store = this->kind.open();
        store->set("TotalCash", 10000);
        const engine::Store::Change purchase[] = {{"TotalCash", 0}, {"PlayerLock1", 1}, {"Ind", 1}};
        store->set_all(purchase);
        EXPECT_EQ(store->get("TotalCash"), 0);
        EXPECT_EQ(store->get("PlayerLock1"), 1);
        store->set_all({});
    }
    auto store = this->kind.open();
    EXPECT_EQ(store->get("TotalCash"), 0);
    EXPECT_EQ(store->get("PlayerLock1"), 1);
    EXPECT_EQ(store->get("Ind"), 1);
}

}  // namespace
