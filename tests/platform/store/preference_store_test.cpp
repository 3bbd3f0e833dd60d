// Values, types, keys and write groups of the preference store, in memory and across a restart.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/store/PreferenceStore.h"
#include "platform/store/StoreTestSupport.h"

namespace {

using engine::PreferenceStore;
using engine::Prefs;
using storetest::RawDb;
using storetest::TempDir;

// Gives each test its own directory and file. Reads before Restart show what the running store
// answers; reads after it show what reached the file. Tests usually check both, because a value
// can be right in one and wrong in the other.
class PreferenceStoreTest : public ::testing::Test {
protected:
    std::unique_ptr<PreferenceStore> OpenStore() {
        auto store = PreferenceStore::Open(path_);
        // ASSERT works only in functions returning void, so a failed open is recorded here and the
        // null pointer is still returned to the caller.
        EXPECT_NE(store, nullptr);
        return store;
    }
    // Closes the store and opens the file again, as the next run of the game would.
    void Restart(std::unique_ptr<PreferenceStore>& store) {
        // The old store must be closed first. Assigning directly would open the new one while the
        // old one still held the file, since the right side runs before the old object is
        // destroyed.
        store.reset();
        store = OpenStore();
        ASSERT_NE(store, nullptr);
    }
    // Counts rows through a separate connection, so it sees what is committed in the file and does
    // not depend on the store's own KeyCount.
    size_t RowsInFile() {
        RawDb raw(path_);
        return std::stoul(raw.Column("SELECT count(*) FROM prefs").at(0));
    }

    TempDir dir_;
    std::string path_ = dir_.File("prefs.db");
};

// ---- types ------------------------------------------------------------------------------

enum class Kind { Int, Float, String };

struct TypedKey {
    const char* key;
    Kind kind;
};

// Names and kinds must match what WriteTyped stores; CheckTyped uses the kind to decide which
// getter should find the value.
constexpr TypedKey kTypedKeys[] = {
    {"anInt", Kind::Int},
    {"aFloat", Kind::Float},
    {"aString", Kind::String},
};

void WriteTyped(PreferenceStore& store) {
    EXPECT_TRUE(store.SetInt("anInt", -12345));
    EXPECT_TRUE(store.SetFloat("aFloat", 2.75f));
    EXPECT_TRUE(store.SetString("aString", "hello"));
}

// Each key reads back as its own type; read as any other type it gives the reader's default.
void CheckTyped(const PreferenceStore& store) {
    // Each key goes through all three getters. For aFloat, GetFloat gives 2.75, while GetInt gives
    // 77 and not a converted 2, and GetString gives "dflt".
    for (const TypedKey& k : kTypedKeys) {
        SCOPED_TRACE(k.key);
        EXPECT_TRUE(store.HasKey(k.key));
        EXPECT_EQ(store.GetInt(k.key, 77), k.kind == Kind::Int ? -12345 : 77);
        EXPECT_EQ(store.GetFloat(k.key, -1.5f), k.kind == Kind::Float ? 2.75f : -1.5f);
        EXPECT_EQ(store.GetString(k.key, "dflt"), k.kind == Kind::String ? "hello" : "dflt");
        // The parameterless defaults of the platform's store: 0, 0.0 and "".
        EXPECT_EQ(store.GetInt(k.key), k.kind == Kind::Int ? -12345 : 0);
        EXPECT_EQ(store.GetFloat(k.key), k.kind == Kind::Float ? 2.75f : 0.0f);
        EXPECT_EQ(store.GetString(k.key), k.kind == Kind::String ? "hello" : "");
    }
    // Still three after all those reads: asking for a key as the wrong type neither adds nor
    // removes an entry.
    EXPECT_EQ(store.KeyCount(), 3u);
}

TEST_F(PreferenceStoreTest, EachTypeReadsBackAndOtherTypesGiveTheReadersDefault) {
    auto store = OpenStore();
    WriteTyped(*store);
    CheckTyped(*store);
    Restart(store);
    CheckTyped(*store);
}

// There is no restart here, because an in-memory database vanishes when it is closed.
TEST_F(PreferenceStoreTest, InMemoryStoreBehavesLikeAFileStore) {
    auto store = PreferenceStore::Open(":memory:");
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->Path(), ":memory:");
    WriteTyped(*store);
    CheckTyped(*store);
}

TEST_F(PreferenceStoreTest, WritingAnotherTypeReplacesTheKeysType) {
    auto store = OpenStore();
    ASSERT_TRUE(store->SetInt("k", 5));
    ASSERT_TRUE(store->SetString("k", "five"));
    // The first pass checks the running store and then restarts it, so the second pass makes the
    // same checks on what was read from the file.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "before restart" : "after restart");
        // The earlier 5 must be gone: the key is now a string, so reading an int gives the default
        // -1.
        EXPECT_EQ(store->GetInt("k", -1), -1);
        EXPECT_EQ(store->GetString("k"), "five");
        EXPECT_EQ(store->KeyCount(), 1u);
        Restart(store);
    }
    ASSERT_TRUE(store->SetFloat("k", 0.5f));
    Restart(store);
    EXPECT_EQ(store->GetString("k", "none"), "none");
    EXPECT_EQ(store->GetFloat("k"), 0.5f);
    // The key has been an int, a string and a float, yet it takes one row: each write replaced the
    // one before.
    EXPECT_EQ(RowsInFile(), 1u);
}

TEST_F(PreferenceStoreTest, DefaultsAreNeverStored) {
    auto store = OpenStore();
    EXPECT_EQ(store->GetInt("SoundSetting", 1), 1);
    EXPECT_EQ(store->GetFloat("MasterVolume", 1.0f), 1.0f);
    EXPECT_EQ(store->GetString("PlayerName", "NoName"), "NoName");
    EXPECT_FALSE(store->HasKey("SoundSetting"));
    EXPECT_FALSE(store->HasKey("PlayerName"));
    EXPECT_EQ(store->KeyCount(), 0u);
    Restart(store);
    EXPECT_EQ(store->KeyCount(), 0u);
    // Checked in the file as well, in case a default was written there without being counted by
    // the store.
    EXPECT_EQ(RowsInFile(), 0u);
}

// ---- exact values across a restart ----------------------------------------------------------

TEST_F(PreferenceStoreTest, IntsAndFloatsSurviveARestartBitForBit) {
    const std::vector<int> ints = {
        0, 1, -1, 70, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
    // Covers both zeros, fractions that binary rounds, the smallest normal and subnormal values,
    // the largest ones and the infinities. NaN is missing because SetFloat refuses it.
    const std::vector<float> floats = {0.0f,
                                       -0.0f,
                                       0.1f,
                                       1.0f / 3.0f,
                                       16.7f,
                                       123456.789f,
                                       FLT_MIN,
                                       std::numeric_limits<float>::denorm_min(),
                                       FLT_MAX,
                                       -FLT_MAX,
                                       std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity()};
    auto store = OpenStore();
    for (size_t i = 0; i < ints.size(); ++i)
        ASSERT_TRUE(store->SetInt("i" + std::to_string(i), ints[i]));
    for (size_t i = 0; i < floats.size(); ++i) {
        ASSERT_TRUE(store->SetFloat("f" + std::to_string(i), floats[i]));
    }
    Restart(store);
    for (size_t i = 0; i < ints.size(); ++i)
        EXPECT_EQ(store->GetInt("i" + std::to_string(i)), ints[i]);
    for (size_t i = 0; i < floats.size(); ++i) {
        // The default 99 is not in the list, so a lost key cannot pass for a stored value.
        const float back = store->GetFloat("f" + std::to_string(i), 99.0f);
        // Bits are compared because == treats 0.0f and -0.0f as equal and would hide a lost sign.
        EXPECT_EQ(std::bit_cast<uint32_t>(back), std::bit_cast<uint32_t>(floats[i]))
            << "float " << floats[i] << " came back as " << back;
    }
}

// The log and its index stay beside the file between runs, but a closed store's log is empty:
// the file alone holds everything (a copy of it alone reads back whole), and the next run opens
// the file with its kept side files and goes on writing.
TEST_F(PreferenceStoreTest, AClosedStoreLeavesEverythingInItsFileAndAnEmptyLogBesideIt) {
    auto store = OpenStore();
    WriteTyped(*store);
    // Closing comes before the size check, since the empty log is promised for a closed store
    // only.
    store.reset();
    ASSERT_TRUE(storetest::fs::exists(path_ + "-wal"));
    EXPECT_EQ(storetest::fs::file_size(path_ + "-wal"), 0u);

    const std::string copy = dir_.File("copy.db");
    // Only the main file is copied. A write left behind in the log would be missing from the copy,
    // and CheckTyped would fail on it.
    storetest::fs::copy_file(path_, copy);
    auto fromCopy = PreferenceStore::Open(copy);
    ASSERT_NE(fromCopy, nullptr);
    CheckTyped(*fromCopy);
    fromCopy.reset();

    store = OpenStore();
    CheckTyped(*store);
    ASSERT_TRUE(store->SetInt("later", 5));
    Restart(store);
    EXPECT_EQ(store->GetInt("later"), 5);
    // The three typed keys plus "later".
    EXPECT_EQ(store->KeyCount(), 4u);
    store.reset();
    EXPECT_EQ(storetest::fs::file_size(path_ + "-wal"), 0u);
    RawDb raw(path_);
    // SQLite records WAL mode in the database file itself, so a fresh connection reports it even
    // with the store closed.
    EXPECT_EQ(raw.Column("PRAGMA journal_mode").at(0), "wal");
}

TEST_F(PreferenceStoreTest, ZeroAfterNegativeZeroIsAChangeLikeAnyOther) {
    auto store = OpenStore();
    ASSERT_TRUE(store->SetFloat("z", -0.0f));
    // The two zeros compare equal with ==, so a store that skipped unchanged values by that test
    // would drop this write and keep the negative sign.
    ASSERT_TRUE(store->SetFloat("z", 0.0f));
    Restart(store);
    EXPECT_FALSE(std::signbit(store->GetFloat("z", 1.0f)));
}

TEST_F(PreferenceStoreTest, NotANumberIsRefusedAndTheOldValueKept) {
    auto store = OpenStore();
    ASSERT_TRUE(store->SetFloat("BestTimeFloatGamePlay", 61.25f));
    storetest::QuietLog quiet;
    engine::LogCapture log;
    // SQLite turns a bound NaN into NULL, which would not read back as a float. The refusal must
    // leave 61.25 both in memory and, after the restart, in the file.
    EXPECT_FALSE(store->SetFloat("BestTimeFloatGamePlay", std::nanf("")));
    EXPECT_EQ(store->GetFloat("BestTimeFloatGamePlay"), 61.25f);
    EXPECT_EQ(
        storetest::LinesWith(log, {"STORE: ", "BestTimeFloatGamePlay", "not a number"}).size(), 1u);
    Restart(store);
    EXPECT_EQ(store->GetFloat("BestTimeFloatGamePlay"), 61.25f);
}

TEST_F(PreferenceStoreTest, StringsSurviveARestartUnchanged) {
    // The texts include quotes, characters special to LIKE, forms SQLite reads as statement
    // parameters, multi-byte UTF-8 and a 100000-byte string.
    const std::vector<std::string> texts = {
        "",
        "plain",
        "it's \"quoted\" and 'single' and `back`",
        "back\\slash and %percent_ and ?1 :name @at $dollar",
        "line one\nline two\ttab",
        "Ærø Übermut façade",
        "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E",                 // Japanese
        "\xF0\x9F\x8F\x8D\xEF\xB8\x8F rider \xF0\x9F\x8F\x81",  // emoji outside the BMP
        std::string(100000, 'x'),
    };
    auto store = OpenStore();
    for (size_t i = 0; i < texts.size(); ++i) {
        ASSERT_TRUE(store->SetString("s" + std::to_string(i), texts[i]));
    }
    Restart(store);
    for (size_t i = 0; i < texts.size(); ++i) {
        // HasKey and the default "absent" separate a stored empty string from a missing key, which
        // would otherwise both read as "".
        EXPECT_TRUE(store->HasKey("s" + std::to_string(i)));
        EXPECT_EQ(store->GetString("s" + std::to_string(i), "absent"), texts[i]) << "text " << i;
    }
}

// ---- keys -----------------------------------------------------------------------------------

TEST_F(PreferenceStoreTest, HostileKeysAreJustKeys) {
    // Quotes and statement text would break SQL built by joining strings, %, _ and * are pattern
    // wildcards, and ?1 and :key look like parameters. The empty key is valid too.
    const std::vector<std::string> keys = {
        "x'); DROP TABLE prefs;--",
        "'; DELETE FROM prefs; --",
        "\" OR 1=1 --",
        "'",
        "%",
        "_",
        "*",
        "?1",
        ":key",
        "",
        "name with spaces",
        " leading and trailing ",
        "PlayerName",
        "playername",  // keys differ by case
        "\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87",
        "new\nline",
    };
    auto store = OpenStore();
    // Each key gets its own number, 100 to 115, so two keys that were confused or merged would
    // show up as a wrong value.
    for (size_t i = 0; i < keys.size(); ++i) ASSERT_TRUE(store->SetInt(keys[i], int(i) + 100));
    Restart(store);
    EXPECT_EQ(store->KeyCount(), keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(store->GetInt(keys[i], -1), int(i) + 100) << "key [" << keys[i] << "]";
    }
    // "x" is the first key cut off at its quote, and "PLAYERNAME" would be found only by a lookup
    // that ignores case.
    EXPECT_FALSE(store->HasKey("x"));
    EXPECT_FALSE(store->HasKey("PLAYERNAME"));
    RawDb raw(path_);
    // The exact list shows that prefs survived the DROP TABLE text and that no other table
    // appeared.
    EXPECT_EQ(raw.Column("SELECT name FROM sqlite_master WHERE type = 'table'"),
              std::vector<std::string>{"prefs"});
    EXPECT_EQ(RowsInFile(), keys.size());
}

// ---- write groups ---------------------------------------------------------------------------

TEST_F(PreferenceStoreTest, CommittedGroupIsInvisibleToOthersUntilCommitAndDurableAfter) {
    auto store = OpenStore();
    ASSERT_TRUE(store->SetInt("TotalCoins", 1000));
    RawDb other(path_);
    {
        auto group = store->BeginGroup();
        ASSERT_TRUE(store->SetInt("TotalCoins", 250));
        ASSERT_TRUE(store->SetInt("LockStatus2", 1));
        EXPECT_EQ(store->GetInt("TotalCoins"), 250);  // visible to the game at once
        EXPECT_EQ(store->GetInt("LockStatus2"), 1);
        // The second connection sees committed data only, so the new key is still missing for it
        // while the store already returns 1.
        EXPECT_EQ(other.Column("SELECT count(*) FROM prefs WHERE key = 'LockStatus2'").at(0), "0");
        EXPECT_TRUE(group.Commit());
        // Both writes appear together after the commit. Ordered by key, LockStatus2 comes before
        // TotalCoins, hence "1" and then "250".
        EXPECT_EQ(other.Column("SELECT value FROM prefs WHERE key IN ('TotalCoins', "
                               "'LockStatus2') ORDER BY key"),
                  (std::vector<std::string>{"1", "250"}));
    }
    Restart(store);
    EXPECT_EQ(store->GetInt("TotalCoins"), 250);
    EXPECT_EQ(store->GetInt("LockStatus2"), 1);
}

TEST_F(PreferenceStoreTest, GroupLeftWithoutCommitRollsBackMemoryAndFile) {
    auto store = OpenStore();
    ASSERT_TRUE(store->SetInt("TotalCoins", 1000));
    ASSERT_TRUE(store->SetString("PlayerName", "Ana"));
    {
        // The block ends without Commit, and destroying the group is what undoes its three writes.
        auto group = store->BeginGroup();
        ASSERT_TRUE(store->SetInt("TotalCoins", 250));
        ASSERT_TRUE(store->SetInt("LockStatus2", 1));
        ASSERT_TRUE(store->SetFloat("PlayerName", 3.0f));  // a type change is undone too
    }
    EXPECT_EQ(store->GetInt("TotalCoins"), 1000);
    EXPECT_FALSE(store->HasKey("LockStatus2"));
    EXPECT_EQ(store->GetString("PlayerName"), "Ana");
    // TotalCoins and PlayerName remain. LockStatus2, first written inside the group, must be
    // removed altogether and not merely reset to a default.
    EXPECT_EQ(store->KeyCount(), 2u);
    Restart(store);
    EXPECT_EQ(store->GetInt("TotalCoins"), 1000);
    EXPECT_FALSE(store->HasKey("LockStatus2"));
    EXPECT_EQ(store->GetString("PlayerName"), "Ana");
}

TEST_F(PreferenceStoreTest, NestedGroupsCommitOnlyWithTheOutermost) {
    auto store = OpenStore();
    ASSERT_TRUE(store->SetInt("a", 1));
    {
        // Inner committed, outer dropped: nothing stays.
        auto outer = store->BeginGroup();
        ASSERT_TRUE(store->SetInt("a", 2));
        {
            auto inner = store->BeginGroup();
            ASSERT_TRUE(store->SetInt("a", 3));
            ASSERT_TRUE(store->SetInt("b", 3));
            // Success here only hands the inner writes to the outer group; they can still be
            // undone with it.
            EXPECT_TRUE(inner.Commit());
        }
        EXPECT_EQ(store->GetInt("a"), 3);
    }
    // The key went 1, 2, 3 and is back at 1. The inner commit did not protect the 3 from the outer
    // rollback.
    EXPECT_EQ(store->GetInt("a"), 1);
    EXPECT_FALSE(store->HasKey("b"));
    {
        // Inner dropped, outer committed: the outer's own writes stay, the inner's go, and a key
        // both wrote returns to the outer's value.
        auto outer = store->BeginGroup();
        ASSERT_TRUE(store->SetInt("a", 2));
        {
            auto inner = store->BeginGroup();
            ASSERT_TRUE(store->SetInt("a", 3));
            ASSERT_TRUE(store->SetInt("c", 3));
        }
        // Dropping the inner group undoes just its own step, so 3 goes back to the outer's 2 and
        // not to the 1 from before both groups.
        EXPECT_EQ(store->GetInt("a"), 2);
        EXPECT_FALSE(store->HasKey("c"));
        EXPECT_TRUE(outer.Commit());
    }
    Restart(store);
    EXPECT_EQ(store->GetInt("a"), 2);
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_FALSE(store->HasKey("c"));
}

TEST_F(PreferenceStoreTest, EndingAnOuterGroupFirstRollsBackTheInnerOne) {
    auto store = OpenStore();
    storetest::QuietLog quiet;
    engine::LogCapture log;
    auto outer = store->BeginGroup();
    ASSERT_TRUE(store->SetInt("a", 1));
    auto inner = store->BeginGroup();
    ASSERT_TRUE(store->SetInt("b", 2));
    // The outer group ends while the inner one is still open. Its own a = 1 is committed, the
    // inner b = 2 is rolled back, and the store logs one line about it.
    EXPECT_TRUE(outer.Commit());
    EXPECT_FALSE(inner.Commit());  // already gone
    EXPECT_EQ(store->GetInt("a"), 1);
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_EQ(storetest::LinesWith(log, {"STORE: ", "inner group"}).size(), 1u);
    Restart(store);
    EXPECT_EQ(store->GetInt("a"), 1);
    EXPECT_FALSE(store->HasKey("b"));
}

TEST_F(PreferenceStoreTest, ClosingTheStoreWithAnOpenGroupRollsItBackAndTheGroupOutlivesIt) {
    auto store = OpenStore();
    ASSERT_TRUE(store->SetInt("TotalCoins", 10));
    storetest::QuietLog quiet;
    engine::LogCapture log;
    {
        auto group = store->BeginGroup();
        ASSERT_TRUE(store->SetInt("TotalCoins", 0));
        // Destroys the store while the group still refers to it. The uncommitted 0 is rolled back,
        // so the reopened file gives 10.
        store.reset();
        // After this the group is also destroyed without a store, so its cleanup must cope with
        // that as well.
        EXPECT_FALSE(group.Commit());  // the store is gone: nothing to do, nothing to crash
    }
    EXPECT_EQ(storetest::LinesWith(log, {"STORE: ", "write group is still open"}).size(), 1u);
    store = OpenStore();
    EXPECT_EQ(store->GetInt("TotalCoins"), 10);
}

TEST_F(PreferenceStoreTest, CommittingTwiceReportsTheSecondAsNothingDone) {
    auto store = OpenStore();
    auto group = store->BeginGroup();
    ASSERT_TRUE(store->SetInt("a", 1));
    EXPECT_TRUE(group.Commit());
    // The false means there was nothing left to commit; the value from the first commit stays.
    EXPECT_FALSE(group.Commit());
    EXPECT_EQ(store->GetInt("a"), 1);
}

// ---- the facade -----------------------------------------------------------------------------

TEST(PrefsTest, ForwardsToTheInstalledStoreAndForgetsItWhenItCloses) {
    auto store = PreferenceStore::Open(":memory:");
    ASSERT_NE(store, nullptr);
    // Install is given a plain pointer and the test keeps ownership, so the store can be destroyed
    // while it is still installed.
    Prefs::Install(store.get());
    EXPECT_EQ(Prefs::Installed(), store.get());
    EXPECT_TRUE(Prefs::SetInt("CurrentLevel", 4));
    EXPECT_TRUE(Prefs::SetFloat("MasterVolume", 0.25f));
    EXPECT_TRUE(Prefs::SetString("PlayerName", "Ana"));
    // One value is written through the facade and read from the store directly, which shows that
    // both work on the same data.
    EXPECT_EQ(store->GetInt("CurrentLevel"), 4);
    EXPECT_EQ(Prefs::GetFloat("MasterVolume", 1.0f), 0.25f);
    EXPECT_EQ(Prefs::GetString("PlayerName", "NoName"), "Ana");
    EXPECT_TRUE(Prefs::HasKey("CurrentLevel"));
    {
        // A group begun through the facade follows the same rule: left without a commit, it takes
        // TotalCoins away again.
        auto group = Prefs::BeginGroup();
        EXPECT_TRUE(Prefs::SetInt("TotalCoins", 5));
    }
    EXPECT_FALSE(store->HasKey("TotalCoins"));
    store.reset();
    // Closing the store must clear the installed pointer, or later Prefs calls would use a
    // destroyed object.
    EXPECT_EQ(Prefs::Installed(), nullptr);
}

TEST(PrefsTest, WithoutAStoreGameCodeStillWorksInMemoryAndIsWarnedOnce) {
    auto store = PreferenceStore::Open(":memory:");
    Prefs::Install(store.get());
    // Removes the store from the facade but leaves it open, so the test can later ask it directly
    // whether the fallback write reached it.
    Prefs::Install(nullptr);
    storetest::QuietLog quiet;
    engine::LogCapture log;
    // The key is unknown at first, so the default 7 comes back; after the write the same call
    // gives 8, which shows the value is remembered without a store.
    EXPECT_EQ(Prefs::GetInt("PrefsTestFallbackKey", 7), 7);
    EXPECT_TRUE(Prefs::SetInt("PrefsTestFallbackKey", 8));
    EXPECT_EQ(Prefs::GetInt("PrefsTestFallbackKey", 7), 8);
    EXPECT_FALSE(store->HasKey("PrefsTestFallbackKey"));
    const auto warnings =
        storetest::LinesWith(log, {"STORE: ", "no preference store is installed"});
    // Three facade calls ran without a store, but only one warning may appear, so game code that
    // reads settings often does not flood the log.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].level, engine::LogLevel::Warning);
}

}  // namespace
