// A preference file that cannot be trusted is moved aside, never overwritten, and the game
// starts from defaults; single bad entries are skipped and kept.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/store/DamagedFile.h"
#include "platform/store/FileFaults.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/StoreTestSupport.h"

namespace {

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::PreferenceStore;
using engine::ScopedStoreFileHook;
using engine::StoreFileCall;
using storetest::LinesWith;
using storetest::RawDb;
using storetest::TempDir;

// The same seed gives the same bytes on every run, and different seeds let a test tell which file
// ended up where.
std::string RandomBytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string bytes(n, '\0');
    for (char& c : bytes) c = char(rng() & 0xff);
    return bytes;
}

// A healthy store with enough keys to span many pages.
void MakeRealStore(const std::string& path, int keys) {
    // The store closes when this function returns, so callers can cut or overwrite the finished
    // file. A failed ASSERT leaves only this helper, not the test that called it.
    auto store = PreferenceStore::Open(path);
    ASSERT_NE(store, nullptr);
    // One group turns thousands of writes into a single commit. It is declared after the store and
    // so is destroyed before it.
    auto group = store->BeginGroup();
    for (int i = 0; i < keys; ++i)
        store->SetString("key" + std::to_string(i), std::string(40, 'v'));
    ASSERT_TRUE(group.Commit());
}

// The name becomes part of the test's name through CaseName, so it must be unique and made of
// letters, digits or underscores. The function starts with no file at the path and must leave one
// there.
struct DamageCase {
    const char* name;
    std::function<void(const std::string& path)> make;
};

const DamageCase kDamageCases[] = {
    {"RandomBytes", [](const std::string& p) { storetest::WriteBytes(p, RandomBytes(8192, 7)); }},
    {"TextFile", [](const std::string& p) { storetest::WriteBytes(p, "TotalCoins=100\n"); }},
    {"TruncatedToHalf",
     [](const std::string& p) {
         // 3000 values of 40 characters are 120,000 bytes before any overhead, so the cuts below
         // remove pages that hold real entries.
         MakeRealStore(p, 3000);
         fs::resize_file(p, fs::file_size(p) / 2);
     }},
    {"TruncatedToFirstPage",
     [](const std::string& p) {
         MakeRealStore(p, 3000);
         // One page at SQLite's default page size: the header survives, but the pages that the
         // table needs are gone.
         fs::resize_file(p, 4096);
     }},
    {"TruncatedInsideHeader",
     [](const std::string& p) {
         MakeRealStore(p, 10);
         // Shorter than the 100 bytes of an SQLite header, so not even that can be read in full.
         fs::resize_file(p, 60);
     }},
    {"PageOverwritten",
     [](const std::string& p) {
         MakeRealStore(p, 3000);
         std::string bytes = storetest::ReadBytes(p);
         const std::string noise = RandomBytes(4096, 11);
         // Overwrites bytes 12288 to 16383. The header before them stays intact and the file keeps
         // its length, so neither gives the damage away.
         bytes.replace(size_t(4096) * 3, noise.size(), noise);
         storetest::WriteBytes(p, bytes);
     }},
    {"WrongColumns",
     [](const std::string& p) {
         // This case and the two after it are healthy SQLite databases that merely have the wrong
         // layout, so an integrity check alone would accept them.
         RawDb raw(p);
         raw.Exec("CREATE TABLE prefs (name TEXT, data BLOB); INSERT INTO prefs VALUES ('a', 1)");
     }},
    {"KeyNotPrimary",
     [](const std::string& p) {
         RawDb raw(p);
         // The three column names are right, but key has no uniqueness constraint, so one key
         // could have several rows.
         raw.Exec("CREATE TABLE prefs (key TEXT, type TEXT, value)");
     }},
    {"SomeoneElsesTables",
     [](const std::string& p) {
         RawDb raw(p);
         raw.Exec("CREATE TABLE scores (player TEXT, points INTEGER)");
     }},
};

// Serves both TEST_P and TEST_F tests. Only a TEST_P body may call GetParam(), as a TEST_F test
// has no parameter.
class DamagedFileTest : public ::testing::TestWithParam<DamageCase> {
protected:
    // Main moved files only (their side files carry a suffix after the stamp).
    std::vector<std::string> MovedFiles() const {
        std::vector<std::string> out;
        for (const std::string& f : dir_.Matching("prefs.db.damaged-")) {
            // Only side file suffixes are skipped. A second moved file whose name ends in a number
            // such as "-2" still counts as a main file.
            if (f.ends_with("-wal") || f.ends_with("-shm") || f.ends_with("-journal")) continue;
            out.push_back(f);
        }
        return out;
    }

    // Opens the store on a file that must be refused; returns the moved file's path.
    std::string ExpectMovedAside(const std::string& originalBytes) {
        // This helper returns a string, which rules out the ASSERT macros; it uses EXPECT and
        // returns an empty string when it cannot go on. Callers that need the path must check for
        // that.
        storetest::QuietLog quiet;
        LogCapture log;
        auto store = PreferenceStore::Open(path_);
        EXPECT_NE(store, nullptr);
        if (!store) return {};
        EXPECT_EQ(store->KeyCount(), 0u);
        const auto moved = MovedFiles();
        EXPECT_EQ(moved.size(), 1u);
        if (moved.size() != 1) return {};
        // Comparing inside EXPECT_TRUE keeps kilobytes of binary data out of a failure message.
        EXPECT_TRUE(storetest::ReadBytes(moved[0]) == originalBytes) << "the moved file changed";
        // The space after path_ matters: the moved file's name begins with path_, so without the
        // space that name alone would satisfy both parts.
        const auto lines = LinesWith(log, {"STORE: ", path_ + " ", moved[0]});
        EXPECT_EQ(lines.size(), 1u) << "one message naming both paths";
        if (!lines.empty()) {
            EXPECT_EQ(lines[0].level, engine::LogLevel::Error);
        }

        // The new file is a working store of its own.
        EXPECT_TRUE(store->SetInt("TotalCoins", 5));
        // Reopening runs the new file through the same checks as any other. If it were refused, a
        // second moved file would show up in the count below.
        store.reset();
        store = PreferenceStore::Open(path_);
        EXPECT_NE(store, nullptr);
        if (store) {
            EXPECT_EQ(store->GetInt("TotalCoins"), 5);
        }
        EXPECT_EQ(MovedFiles().size(), 1u) << "the new file must pass the checks";
        return moved[0];
    }

    TempDir dir_;
    // Initialized from dir_, so it has to be declared after it.
    std::string path_ = dir_.File("prefs.db");
};

TEST_P(DamagedFileTest, IsMovedAsideAndTheStoreStartsEmpty) {
    GetParam().make(path_);
    ASSERT_TRUE(fs::exists(path_));
    // The bytes are read as the argument, before the helper opens the store, so they are the
    // damaged content as it was before the move.
    ExpectMovedAside(storetest::ReadBytes(path_));
}

std::string CaseName(const ::testing::TestParamInfo<DamageCase>& param) { return param.param.name; }

INSTANTIATE_TEST_SUITE_P(Files, DamagedFileTest, ::testing::ValuesIn(kDamageCases), CaseName);

TEST_F(DamagedFileTest, SideFilesMoveWithTheFileAndAreNotAdoptedByTheNewOne) {
    const std::string main = RandomBytes(4096, 1);
    const std::string wal = RandomBytes(8192, 2);
    storetest::WriteBytes(path_, main);
    // A log left at the old name would sit beside the new database as if it belonged to it.
    storetest::WriteBytes(path_ + "-wal", wal);
    storetest::WriteBytes(path_ + "-shm", RandomBytes(32768, 3));
    const std::string moved = ExpectMovedAside(main);
    ASSERT_FALSE(moved.empty());
    EXPECT_TRUE(storetest::ReadBytes(moved + "-wal") == wal) << "the moved log changed";
    // The -shm file is only an index SQLite rebuilds from the log; it may be rewritten.
    EXPECT_TRUE(fs::exists(moved + "-shm"));
}

TEST_F(DamagedFileTest, AnEarlierMovedFileIsNeverReplaced) {
    const std::string first = RandomBytes(4096, 21);
    const std::string second = RandomBytes(4096, 22);
    storetest::QuietLog quiet;
    storetest::WriteBytes(path_, first);
    // The returned store is a temporary that closes at the end of this statement, so the file can
    // be overwritten on the next line.
    ASSERT_NE(PreferenceStore::Open(path_), nullptr);
    storetest::WriteBytes(path_, second);  // damaged again, most likely within the same second
    ASSERT_NE(PreferenceStore::Open(path_), nullptr);
    auto moved = MovedFiles();
    ASSERT_EQ(moved.size(), 2u);
    std::vector<std::string> contents = {storetest::ReadBytes(moved[0]),
                                         storetest::ReadBytes(moved[1])};
    // Directory order is unspecified, so both lists are sorted before they are compared.
    std::sort(contents.begin(), contents.end());
    std::vector<std::string> expected = {first, second};
    std::sort(expected.begin(), expected.end());
    EXPECT_TRUE(contents == expected) << "a moved file was replaced";
}

TEST_F(DamagedFileTest, MovedNamesSkipEveryTakenNameIncludingSideFiles) {
    const std::time_t now = 1700000000;  // a fixed moment, so the names collide for certain
    std::string error;
    std::vector<std::string> targets;
    for (int i = 0; i < 2; ++i) {
        storetest::WriteBytes(path_, "file " + std::to_string(i));
        auto target = engine::MoveDamagedFileAside(path_, error, now);
        ASSERT_TRUE(target) << error;
        targets.push_back(*target);
    }
    // The first file takes the plain stamped name, and numbering for the same moment starts at 2.
    EXPECT_EQ(targets[1], targets[0] + "-2");
    // The name ending in "-3" is itself free, but its log name is taken. A file moved there could
    // not bring its own log without replacing this one, so the next move has to go on to "-4".
    storetest::WriteBytes(targets[0] + "-3-wal", "someone's side file");
    storetest::WriteBytes(path_, "file 2");
    auto third = engine::MoveDamagedFileAside(path_, error, now);
    ASSERT_TRUE(third) << error;
    EXPECT_EQ(*third, targets[0] + "-4");
    EXPECT_EQ(storetest::ReadBytes(targets[0]), "file 0");
    EXPECT_EQ(storetest::ReadBytes(targets[1]), "file 1");
    EXPECT_EQ(storetest::ReadBytes(*third), "file 2");
    EXPECT_EQ(storetest::ReadBytes(targets[0] + "-3-wal"), "someone's side file");
}

// The faults come through the store's file hook, so these run as root too (where taking
// permissions away changes nothing).
TEST_F(DamagedFileTest, UnreadableFileIsMovedAside) {
    MakeRealStore(path_, 10);
    const std::string bytes = storetest::ReadBytes(path_);
    const std::string path = path_;
    // The hook returns the error to inject, or 0 to let the call through. Only reading the main
    // file fails, so the rename that moves it aside still works. ReadBytes does not go through the
    // hook, which lets the test compare the contents afterwards.
    ScopedStoreFileHook unreadable([path](StoreFileCall call, const std::string& p) {
        return call == StoreFileCall::OpenForReading && p == path ? EACCES : 0;
    });
    storetest::QuietLog quiet;
    LogCapture log;
    auto store = PreferenceStore::Open(path_);
    ASSERT_NE(store, nullptr);
    // The file holds ten good keys, so a count of zero shows that this is the new store and not
    // the old one.
    EXPECT_EQ(store->KeyCount(), 0u);
    const auto moved = MovedFiles();
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(LinesWith(log, {"STORE: ", path_ + " ", moved[0], "cannot be read"}).size(), 1u);
    EXPECT_TRUE(storetest::ReadBytes(moved[0]) == bytes);
}

TEST_F(DamagedFileTest, DamagedFileThatCannotBeMovedIsLeftUntouched) {
    const std::string garbage = RandomBytes(4096, 5);
    storetest::WriteBytes(path_, garbage);
    // The folder refuses every rename, as a read-only folder does.
    ScopedStoreFileHook noRenames([](StoreFileCall call, const std::string&) {
        return call == StoreFileCall::Rename ? EROFS : 0;
    });
    storetest::QuietLog quiet;
    LogCapture log;
    // With the damaged file stuck at its path there is no place for a new one, so opening fails
    // and the bytes stay as they were.
    EXPECT_EQ(PreferenceStore::Open(path_), nullptr);
    EXPECT_TRUE(storetest::ReadBytes(path_) == garbage);
    EXPECT_TRUE(MovedFiles().empty());
    EXPECT_EQ(LinesWith(log, {"STORE: ", path_, "could not be moved aside"}).size(), 1u);
}

TEST_F(DamagedFileTest, EmptyFileIsANewStoreNotADamagedOne) {
    // A run killed while creating the file leaves it empty; there is nothing in it to keep.
    storetest::WriteBytes(path_, "");
    storetest::QuietLog quiet;
    LogCapture log;
    auto store = PreferenceStore::Open(path_);
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(MovedFiles().empty());
    EXPECT_TRUE(LinesWith(log, {"STORE: "}).empty());
    EXPECT_TRUE(store->SetInt("a", 1));
}

// ---- single bad entries ------------------------------------------------------------------

struct BadRow {
    const char* label;  // the key as the warning shows it
    const char* insert;
};

// Each row has a key of its own, so its warning can be counted separately. 1099511627776 is 2 to
// the power 40, too wide for a 32-bit int, and 1e300 exceeds the float range. The CAST stores the
// key as a blob, which SQLite never treats as equal to text.
const BadRow kBadRows[] = {
    {"unknownType", "INSERT INTO prefs VALUES ('unknownType', 'colour', 1)"},
    {"intAsText", "INSERT INTO prefs VALUES ('intAsText', 'int', 'abc')"},
    {"intTooWide", "INSERT INTO prefs VALUES ('intTooWide', 'int', 1099511627776)"},
    {"intAsReal", "INSERT INTO prefs VALUES ('intAsReal', 'int', 1.5)"},
    {"floatAsBlob", "INSERT INTO prefs VALUES ('floatAsBlob', 'float', x'0102')"},
    {"floatOutOfRange", "INSERT INTO prefs VALUES ('floatOutOfRange', 'float', 1e300)"},
    {"stringAsNumber", "INSERT INTO prefs VALUES ('stringAsNumber', 'string', 5)"},
    {"stringNull", "INSERT INTO prefs VALUES ('stringNull', 'string', NULL)"},
    {"blobKey", "INSERT INTO prefs VALUES (CAST('blobKey' AS BLOB), 'int', 1)"},
};

TEST_F(DamagedFileTest, UnreadableEntriesAreSkippedWithAWarningAndKeptInTheFile) {
    {
        auto store = PreferenceStore::Open(path_);
        ASSERT_NE(store, nullptr);
        ASSERT_TRUE(store->SetInt("TotalCoins", 300));
        ASSERT_TRUE(store->SetString("PlayerName", "Ana"));
    }
    {
        // The store above is closed by now and this connection closes with its block, so the store
        // opened next reads the bad rows from the file.
        RawDb raw(path_);
        for (const BadRow& row : kBadRows) ASSERT_EQ(raw.Exec(row.insert), SQLITE_OK) << row.insert;
    }
    storetest::QuietLog quiet;
    LogCapture log;
    auto store = PreferenceStore::Open(path_);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->KeyCount(), 2u);
    EXPECT_EQ(store->GetInt("TotalCoins"), 300);
    EXPECT_EQ(store->GetString("PlayerName"), "Ana");
    for (const BadRow& row : kBadRows) {
        EXPECT_FALSE(store->HasKey(row.label)) << row.label;
        // The quotes are part of the search, so a label cannot match inside a longer word.
        const auto lines = LinesWith(log, {"STORE: ", "\"" + std::string(row.label) + "\""});
        ASSERT_EQ(lines.size(), 1u) << row.label;
        EXPECT_EQ(lines[0].level, engine::LogLevel::Warning);
    }
    EXPECT_TRUE(MovedFiles().empty());
    // A later write of such a key simply replaces the bad entry.
    EXPECT_TRUE(store->SetInt("intAsText", 9));
    store.reset();
    RawDb raw(path_);
    // Two good rows and nine bad ones make 11. The count stays there after the write to intAsText
    // because that row was replaced, not joined by a second one.
    EXPECT_EQ(raw.Column("SELECT count(*) FROM prefs").at(0),
              std::to_string(2 + std::size(kBadRows)));
    EXPECT_EQ(raw.Column("SELECT value FROM prefs WHERE key = 'intAsText'").at(0), "9");
}

TEST_F(DamagedFileTest, ManyBadEntriesGiveBoundedWarnings) {
    {
        RawDb raw(path_);
        // The table needs the layout the store accepts; otherwise the whole file would be moved
        // aside and no single entry would be looked at.
        raw.Exec("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value)");
        raw.Exec(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
            "INSERT INTO prefs SELECT 'bad' || i, 'nonsense', i FROM n");
    }
    storetest::QuietLog quiet;
    LogCapture log;
    auto store = PreferenceStore::Open(path_);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->KeyCount(), 0u);
    // Ten entries named one by one, one line for the other 490 and one summary for all 500 make 12
    // lines.
    EXPECT_LE(LinesWith(log, {"STORE: "}).size(), 12u);
    EXPECT_EQ(LinesWith(log, {"STORE: ", "490 more"}).size(), 1u);
    EXPECT_EQ(LinesWith(log, {"STORE: kept 500 unreadable entries", "prefs_set_aside"}).size(), 1u);
}

}  // namespace
