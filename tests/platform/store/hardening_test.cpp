// What the open check trusts and what it refuses: index damage, triggers and views, a newer
// format, unreadable values (kept aside before anything replaces them), a lock that clears.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/store/PreferenceStore.h"
#include "platform/store/StoreTestSupport.h"

namespace {

using engine::LogCapture;
using engine::PreferenceStore;
using storetest::LinesWith;
using storetest::RawDb;
using storetest::TempDir;

// Tests create the table with this text through a raw connection. The TEXT primary key makes
// SQLite keep a separate index beside the table, which the index damage test needs. The value
// column has no declared type, so text stored there stays text and is not turned into a number.
constexpr const char* kSchema =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value)";

class StoreHardeningTest : public ::testing::Test {
protected:
    // A file as the game writes it, with the player's 5000 coins.
    void MakeStore(int pageSize = 4096) {
        RawDb raw(path_);
        raw.Exec("PRAGMA page_size = " + std::to_string(pageSize));
        raw.Exec(kSchema);
        raw.Exec("PRAGMA user_version = 1");
        raw.Exec(
            "INSERT INTO prefs VALUES ('TotalCoins', 'int', 5000), ('UnlockedLevel', 'int', 7)");
    }
    // Opens the bad file and expects a usable but empty store, one damaged copy beside it and one
    // log line giving the reason. The directory must hold no earlier damaged copy, or the count of
    // one fails.
    void ExpectMovedAside(const std::string& reason) {
        LogCapture log;
        auto store = PreferenceStore::Open(path_);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->KeyCount(), 0u) << reason;
        EXPECT_EQ(dir_.Matching("prefs.db.damaged-").size(), 1u) << reason;
        EXPECT_EQ(LinesWith(log, {"STORE: ", "damaged", reason}).size(), 1u) << reason;
    }

    // Declared before path_, which is built from it; members are initialised in declaration order.
    TempDir dir_;
    std::string path_ = dir_.File("prefs.db");
    storetest::QuietLog quiet_;
};

TEST_F(StoreHardeningTest, AnIndexMissingARowIsDamage) {
    // With 512-byte pages and two short rows, the schema, the table and its index take one page
    // each.
    MakeStore(512);
    // The key index (page 3) loses its entries; quick_check does not look there.
    std::string bytes = storetest::ReadBytes(path_);
    ASSERT_GE(bytes.size(), 3u * 512u);
    const char emptyLeaf[8] = {0x0a, 0, 0, 0, 0, 0x02, 0x00, 0};
    // Page 3 starts at byte 2 * 512 = 1024. The 8 header bytes and 504 zeros make exactly 512, so
    // the file keeps its length and the other pages stay put. The explicit length 8 matters
    // because the header contains zero bytes.
    bytes.replace(size_t(2) * 512, 512, std::string(emptyLeaf, 8) + std::string(504, '\0'));
    storetest::WriteBytes(path_, bytes);
    {
        // Proves the premise: the quick check passes this file, so the store has to look further
        // to notice the loss. The block closes this connection before the store opens the file.
        RawDb raw(path_);
        ASSERT_EQ(raw.Column("PRAGMA quick_check").at(0), "ok");
    }
    ExpectMovedAside("missing from index");
}

TEST_F(StoreHardeningTest, TriggersAndViewsMakeTheFileForeign) {
    // With the trigger in place, updating any row would also cut TotalCoins from 5000 to 500. The
    // view changes no data, yet the file must be refused all the same.
    const char* extras[] = {
        "CREATE TRIGGER halve AFTER UPDATE ON prefs BEGIN UPDATE prefs SET value = value / 10 "
        "WHERE key = 'TotalCoins'; END",
        "CREATE VIEW coins AS SELECT value FROM prefs WHERE key = 'TotalCoins'",
    };
    for (const char* extra : extras) {
        MakeStore();
        RawDb(path_).Exec(extra);
        ExpectMovedAside("which the game never makes");
        // Clears the moved file as well as the new one, so the next MakeStore can create its table
        // again and the next count of damaged copies starts from zero.
        for (const std::string& moved : dir_.Matching("prefs.db")) std::filesystem::remove(moved);
    }
}

TEST_F(StoreHardeningTest, ANewerFormatIsReadButNeverWritten) {
    MakeStore();
    RawDb(path_).Exec("PRAGMA user_version = 2");
    const std::string before = storetest::ReadBytes(path_);
    LogCapture log;
    {
        auto store = PreferenceStore::Open(path_);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->GetInt("TotalCoins"), 5000);
        // A refused write must leave the value in memory alone too, or the game would show 5200
        // coins that the file does not hold.
        EXPECT_FALSE(store->SetInt("TotalCoins", 5200));
        EXPECT_EQ(store->GetInt("TotalCoins"), 5000);
    }
    EXPECT_EQ(LinesWith(log, {"STORE: ", "newer version", "read-only"}).size(), 1u);
    EXPECT_TRUE(dir_.Matching("prefs.db.damaged-").empty());
    // Read after the store has closed: the coins are unchanged and the version is still 2, not
    // lowered to 1.
    RawDb raw(path_);
    EXPECT_EQ(raw.Column("SELECT value FROM prefs WHERE key = 'TotalCoins'").at(0), "5000");
    EXPECT_EQ(raw.Column("PRAGMA user_version").at(0), "2");
}

TEST_F(StoreHardeningTest, AnUnreadableValueIsKeptAsideBeforeItIsReplaced) {
    MakeStore();
    // Two ways to be unreadable: text in a row marked int, and a number beyond the int maximum of
    // 2147483647.
    RawDb(path_).Exec(
        "UPDATE prefs SET value = '5000 coins' WHERE key = 'TotalCoins';"
        "INSERT INTO prefs VALUES ('Speed0', 'int', 99999999999)");
    for (int run = 0; run < 2; ++run) {  // a second start keeps one copy, not two
        LogCapture log;
        auto store = PreferenceStore::Open(path_);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->GetInt("TotalCoins"), 0);  // another type reads as the default
        // The line is expected on both starts, although the checks below find a single copy for
        // each key.
        EXPECT_EQ(LinesWith(log, {"STORE: kept 2 unreadable entries", "prefs_set_aside"}).size(),
                  1u);
    }
    {
        auto store = PreferenceStore::Open(path_);
        ASSERT_TRUE(store->SetInt("TotalCoins", 200));
    }
    RawDb raw(path_);
    EXPECT_EQ(raw.Column("SELECT value FROM prefs WHERE key = 'TotalCoins'").at(0), "200");
    // Comparing the whole column, not just its first row, is what catches a second copy of the
    // same entry.
    EXPECT_EQ(raw.Column("SELECT value FROM prefs_set_aside WHERE key = 'TotalCoins'"),
              std::vector<std::string>{"5000 coins"});
    EXPECT_EQ(raw.Column("SELECT value FROM prefs_set_aside WHERE key = 'Speed0'"),
              std::vector<std::string>{"99999999999"});
    EXPECT_EQ(raw.IntegrityCheck(), "ok");
}

TEST_F(StoreHardeningTest, AWriteWaitsForALockThatClearsWithinASecond) {
    auto store = PreferenceStore::Open(path_);
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->SetInt("TotalCoins", 100));
    RawDb other(path_);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, without writing anything, so the store's
    // group below meets a locked file.
    ASSERT_EQ(other.Exec("BEGIN IMMEDIATE"), SQLITE_OK);
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        other.Exec("ROLLBACK");
    });
    auto group = store->BeginGroup();
    // The results are kept and checked after the join. A failed ASSERT here would return while the
    // thread is still joinable, and destroying it then would end the whole program.
    const bool coins = store->SetInt("TotalCoins", 300);
    const bool level = store->SetInt("UnlockedLevel", 2);
    const bool committed = group.Commit();
    // The thread uses the other connection by reference, so it must finish before that connection
    // goes out of scope.
    release.join();
    EXPECT_TRUE(coins && level && committed);
    store.reset();
    store = PreferenceStore::Open(path_);
    EXPECT_EQ(store->GetInt("TotalCoins"), 300);
    EXPECT_EQ(store->GetInt("UnlockedLevel"), 2);
}

}  // namespace
