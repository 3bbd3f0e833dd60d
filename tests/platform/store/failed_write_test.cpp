// A write that cannot be committed reports false, logs why and leaves the previous value in
// place, in memory and in the file; a group with such a write is rolled back as a whole.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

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

class FailedWriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(folder_);
        store_ = PreferenceStore::Open(path_);
        ASSERT_NE(store_, nullptr);
        ASSERT_TRUE(store_->SetInt("TotalCoins", 1000));
        ASSERT_TRUE(store_->SetInt("LockStatus3", 0));
    }

    void ExpectOldValues(const PreferenceStore& store) {
        EXPECT_EQ(store.GetInt("TotalCoins"), 1000);
        EXPECT_EQ(store.GetInt("LockStatus3", -1), 0);
        EXPECT_FALSE(store.HasKey("big"));
        EXPECT_FALSE(store.HasKey("NewKey"));
    }

    void ExpectFailureLogged(const LogCapture& log, const std::string& key) {
        const auto lines = LinesWith(log, {"STORE: ", "\"" + key + "\"", path_});
        ASSERT_FALSE(lines.empty()) << "no error names " << key << " and the file";
        EXPECT_EQ(lines[0].level, engine::LogLevel::Error);
    }

    void Restart() {
        store_.reset();
        store_ = PreferenceStore::Open(path_);
        ASSERT_NE(store_, nullptr);
    }

    TempDir dir_;
    fs::path folder_ = dir_.path() / "data";
    std::string path_ = (folder_ / "prefs.db").string();
    std::unique_ptr<PreferenceStore> store_;
    storetest::QuietLog quiet_;
};

TEST_F(FailedWriteTest, LockedByAnotherConnection) {
    RawDb other(path_);
    ASSERT_EQ(other.Exec("BEGIN IMMEDIATE"), SQLITE_OK);
    LogCapture log;
    EXPECT_FALSE(store_->SetInt("TotalCoins", 40));
    EXPECT_FALSE(store_->SetString("NewKey", "x"));
    ExpectOldValues(*store_);
    ExpectFailureLogged(log, "TotalCoins");
    ExpectFailureLogged(log, "NewKey");
    {
        auto group = store_->BeginGroup();
        EXPECT_FALSE(store_->SetInt("TotalCoins", 40));
        EXPECT_FALSE(store_->SetInt("LockStatus3", 1));  // the group has failed already
        ASSERT_EQ(other.Exec("ROLLBACK"), SQLITE_OK);
        EXPECT_FALSE(store_->SetInt("LockStatus3", 1));  // still failed, though the lock is gone
        EXPECT_FALSE(group.Commit());
    }
    ExpectOldValues(*store_);
    EXPECT_TRUE(store_->SetInt("TotalCoins", 40));  // the lock is gone: writes work again
    Restart();
    EXPECT_EQ(store_->GetInt("TotalCoins"), 40);
    EXPECT_EQ(store_->GetInt("LockStatus3", -1), 0);
}

struct Disappearance {
    const char* name;
    std::function<void(const fs::path& folder, const std::string& path)> make;
};

const Disappearance kDisappearances[] = {
    {"FolderDeleted", [](const fs::path& folder, const std::string&) { fs::remove_all(folder); }},
    {"FileReplaced",
     [](const fs::path& folder, const std::string& path) {
         const std::string other = (folder / "other.db").string();
         {
             RawDb raw(other);
             raw.Exec("CREATE TABLE t (x)");
         }
         fs::rename(other, path);
     }},
};

// SQLite in write-ahead mode keeps writing into a deleted file, which would report success for
// writes that are gone with the file.
TEST_F(FailedWriteTest, FileGoneWhileRunning) {
    for (const Disappearance& d : kDisappearances) {
        SCOPED_TRACE(d.name);
        store_.reset();
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        store_ = PreferenceStore::Open(path_);
        ASSERT_NE(store_, nullptr);
        ASSERT_TRUE(store_->SetInt("TotalCoins", 1000));
        ASSERT_TRUE(store_->SetInt("LockStatus3", 0));
        d.make(folder_, path_);
        LogCapture log;
        EXPECT_FALSE(store_->SetInt("TotalCoins", 40));
        {
            auto group = store_->BeginGroup();
            EXPECT_FALSE(store_->SetInt("LockStatus3", 1));
            EXPECT_FALSE(group.Commit());
        }
        ExpectOldValues(*store_);
        ExpectFailureLogged(log, "TotalCoins");
    }
}

// Stands in for a full disk: no file of this process may grow past a size while it lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);  // write() then fails with EFBIG instead
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        ok_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    bool ok() const { return ok_; }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
    bool ok_ = false;
};

TEST_F(FailedWriteTest, DiskFull) {
    uintmax_t largest = 0;
    for (auto& entry : fs::directory_iterator(folder_))
        largest = std::max(largest, entry.file_size());
    const std::string big(2 << 20, 'b');
    {
        FileSizeLimit limit(largest + (64 << 10));
        ASSERT_TRUE(limit.ok());
        LogCapture log;
        EXPECT_FALSE(store_->SetString("big", big));
        ExpectFailureLogged(log, "big");
        {
            // A purchase whose last write does not fit: none of it may stay.
            auto group = store_->BeginGroup();
            EXPECT_TRUE(store_->SetInt("TotalCoins", 200));
            EXPECT_TRUE(store_->SetInt("LockStatus3", 1));
            store_->SetString("big", big);  // may only fail at the commit
            EXPECT_FALSE(group.Commit());
        }
        ExpectOldValues(*store_);
    }
    EXPECT_TRUE(store_->SetInt("TotalCoins", 999));
    Restart();
    EXPECT_EQ(store_->GetInt("TotalCoins"), 999);
    EXPECT_EQ(store_->GetInt("LockStatus3", -1), 0);
    EXPECT_FALSE(store_->HasKey("big"));
    store_.reset();
    EXPECT_EQ(RawDb(path_).IntegrityCheck(), "ok");
}

// A file that cannot be written is still read: the progress in it stays visible, and every
// write fails cleanly instead of the file being replaced by an empty one.
TEST_F(FailedWriteTest, ReadOnlyFileIsReadAndWritesFail) {
    store_.reset();
    // Through the store's file hook, so this runs as root too.
    ScopedStoreFileHook readOnly([](StoreFileCall call, const std::string&) {
        return call == StoreFileCall::OpenForWriting ? EACCES : 0;
    });
    LogCapture log;
    store_ = PreferenceStore::Open(path_);
    ASSERT_NE(store_, nullptr);
    EXPECT_EQ(LinesWith(log, {"STORE: ", path_, "read-only"}).size(), 1u);
    ExpectOldValues(*store_);
    EXPECT_FALSE(store_->SetInt("TotalCoins", 40));
    ExpectOldValues(*store_);
    for (auto& entry : fs::directory_iterator(folder_)) {
        EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos);
    }
}

}  // namespace
