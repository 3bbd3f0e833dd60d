// A run that saves nothing (a read-only data folder) still shows the stored progress: the file
// is only read, copied into memory, and never created, changed, moved aside or given side files
// (a read-only folder could not hold them). Writes change the copy, and the store says it does
// not save.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/store/PreferenceStore.h"
#include "platform/store/StoreTestSupport.h"

namespace {

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::PreferenceStore;
using storetest::LinesWith;
using storetest::RawDb;
using storetest::ReadBytes;
using storetest::TempDir;

class ReadOnlyCopyTest : public ::testing::Test {
protected:
    // Every file in the folder with its bytes.
    std::map<std::string, std::string> Folder() const {
        std::map<std::string, std::string> out;
        for (auto& entry : fs::directory_iterator(dir_.path()))
            out[entry.path().filename().string()] = ReadBytes(entry.path().string());
        return out;
    }
    void StoreProgress() {
        auto store = PreferenceStore::Open(path_);
        ASSERT_NE(store, nullptr);
        ASSERT_TRUE(store->SetInt("TotalCoins", 1234));
        ASSERT_TRUE(store->SetInt("UnlockedLevel", 5));
        ASSERT_TRUE(store->SetString("PlayerName", "Ace"));
    }

    TempDir dir_;
    std::string path_ = dir_.File("preferences.sqlite");
    storetest::QuietLog quiet_;
};

TEST_F(ReadOnlyCopyTest, ShowsTheStoredProgressAndWritesOnlyItsCopy) {
    StoreProgress();
    const auto before = Folder();
    LogCapture log;
    {
        auto copy = PreferenceStore::OpenReadOnly(path_);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetInt("TotalCoins"), 1234);
        EXPECT_EQ(copy->GetInt("UnlockedLevel"), 5);
        EXPECT_EQ(copy->GetString("PlayerName"), "Ace");
        EXPECT_FALSE(copy->Saves());
        EXPECT_EQ(Folder(), before) << "nothing is made beside the file while it is read";

        // The run plays on: its writes and groups work on the copy.
        EXPECT_TRUE(copy->SetInt("TotalCoins", 1734));
        auto group = copy->BeginGroup();
        EXPECT_TRUE(copy->SetInt("UnlockedLevel", 6));
        EXPECT_TRUE(copy->SetFloat("BestTime0", 61.5f));
        EXPECT_TRUE(group.Commit());
        EXPECT_EQ(copy->GetInt("TotalCoins"), 1734);
        EXPECT_EQ(copy->GetInt("UnlockedLevel"), 6);
        EXPECT_EQ(Folder(), before);
    }
    EXPECT_EQ(Folder(), before) << "the file is byte for byte as it was";
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
    auto reopened = PreferenceStore::Open(path_);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetInt("TotalCoins"), 1234);
    EXPECT_FALSE(reopened->HasKey("BestTime0"));
}

// A game killed before its log was folded into the file leaves the newest progress in the log:
// the copy has it too.
TEST_F(ReadOnlyCopyTest, ProgressStillInTheLogIsShown) {
    auto writer = PreferenceStore::Open(path_);
    ASSERT_NE(writer, nullptr);
    ASSERT_TRUE(writer->SetInt("TotalCoins", 900));
    ASSERT_GT(fs::file_size(path_ + "-wal"), 0u) << "the commit is still in the log";
    auto copy = PreferenceStore::OpenReadOnly(path_);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetInt("TotalCoins"), 900);
    copy.reset();
    ASSERT_TRUE(writer->SetInt("TotalCoins", 950));
    writer.reset();
    EXPECT_EQ(RawDb(path_).IntegrityCheck(), "ok");
    EXPECT_EQ(PreferenceStore::Open(path_)->GetInt("TotalCoins"), 950);
}

// Whatever the file, the run starts (from defaults when the file cannot be used), and the file
// stays exactly where and as it was: nothing is repaired or moved aside in a run that writes
// nothing.
TEST_F(ReadOnlyCopyTest, AFileThatCannotBeUsedIsLeftAsItIsAndTheRunStartsFromDefaults) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;  // empty: no file at all
        bool said;
    };
    const Case cases[] = {
        {"no file yet", nullptr, false},
        {"not a database",
         [](const std::string& p) { storetest::WriteBytes(p, std::string(4096, 'x')); }, true},
        {"someone else's tables",
         [](const std::string& p) { RawDb(p).Exec("CREATE TABLE scores (name, points)"); }, true},
        {"a trigger on the table",
         [](const std::string& p) {
             RawDb db(p);
             db.Exec(
                 "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, "
                 "value); INSERT INTO prefs VALUES ('TotalCoins', 'int', 5000);"
                 "CREATE TRIGGER t AFTER UPDATE ON prefs BEGIN SELECT 1; END;");
         },
         true},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir_.path() / "case");
        fs::create_directory(dir_.path() / "case");
        const std::string path = (dir_.path() / "case" / "preferences.sqlite").string();
        if (c.make) c.make(path);
        std::map<std::string, std::string> before;
        for (auto& e : fs::directory_iterator(dir_.path() / "case"))
            before[e.path().filename().string()] = ReadBytes(e.path().string());
        LogCapture log;
        auto copy = PreferenceStore::OpenReadOnly(path);
        ASSERT_NE(copy, nullptr) << c.what;
        EXPECT_EQ(copy->KeyCount(), 0u) << c.what;
        EXPECT_FALSE(copy->Saves()) << c.what;
        EXPECT_TRUE(copy->SetInt("TotalCoins", 10)) << c.what;
        copy.reset();
        std::map<std::string, std::string> after;
        for (auto& e : fs::directory_iterator(dir_.path() / "case"))
            after[e.path().filename().string()] = ReadBytes(e.path().string());
        EXPECT_EQ(after, before) << c.what;
        EXPECT_EQ(LinesWith(log, {"STORE: ", path, "left as it is", "starts from defaults"}).size(),
                  c.said ? 1u : 0u)
            << c.what;
    }
}

// An unreadable value reads as the default, and nothing is set aside: the file, never written,
// keeps it.
TEST_F(ReadOnlyCopyTest, AnUnreadableValueIsReadAsTheDefaultAndLeftInTheFile) {
    StoreProgress();
    RawDb(path_).Exec("UPDATE prefs SET value = 'lots' WHERE key = 'TotalCoins'");
    const auto before = Folder();
    LogCapture log;
    auto copy = PreferenceStore::OpenReadOnly(path_);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetInt("TotalCoins", -1), -1);
    EXPECT_EQ(copy->GetInt("UnlockedLevel"), 5);
    EXPECT_EQ(LinesWith(log, {"\"TotalCoins\"", "cannot be read"}).size(), 1u);
    EXPECT_TRUE(LinesWith(log, {"prefs_set_aside"}).empty());
    copy.reset();
    EXPECT_EQ(Folder(), before);
}

// The copy in memory takes the file's page size, whatever it is.
TEST_F(ReadOnlyCopyTest, AFileWithAnotherPageSizeIsCopiedWhole) {
    {
        RawDb db(path_);
        ASSERT_EQ(db.Exec("PRAGMA page_size = 1024; CREATE TABLE prefs (key TEXT PRIMARY KEY NOT "
                          "NULL, type TEXT NOT NULL, value); PRAGMA user_version = 1;"),
                  SQLITE_OK);
        ASSERT_EQ(db.Exec("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE "
                          "i < 499) INSERT INTO prefs SELECT 'Key' || i, 'int', i FROM n"),
                  SQLITE_OK);
        ASSERT_EQ(db.Column("PRAGMA page_size").front(), "1024");
    }
    auto copy = PreferenceStore::OpenReadOnly(path_);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->KeyCount(), 500u);
    EXPECT_EQ(copy->GetInt("Key499"), 499);
}

}  // namespace
