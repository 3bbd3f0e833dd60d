// Cache files: used only whole, for the same source bytes and build; a damaged, truncated or
// foreign one is said so in one line and never used, and writing again replaces it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/runtime/CacheFile.h"
#include "platform/runtime/DataFile.h"
#include "platform/runtime/Log.h"

namespace {

namespace fs = std::filesystem;

class CacheFileTest : public ::testing::Test {
protected:
    void SetUp() override { fs::remove_all(dir_); }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Bytes() const {
        std::string error;
        return engine::ReadDataFile(path_, error, 1 << 24).value_or("");
    }
    void Overwrite(const std::string& bytes) const {
        std::ofstream(path_, std::ios::binary | std::ios::trunc) << bytes;
    }

    fs::path dir_ = fs::temp_directory_path() / ("rr-cache-" + std::to_string(::getpid()));
    // In a folder not made yet: the write makes it.
    std::string path_ = (dir_ / "cache" / "GamePlay.track").string();
    std::string source_ = "{\"name\": \"GamePlay\", \"nodes\": [[0, 1, 2]]}";
    std::string payload_ = std::string("derived\0data", 12) + std::string(1000, 'x');
};

TEST_F(CacheFileTest, WhatIsWrittenIsReadBackForTheSameSourceOnly) {
    engine::LogCapture log;
    EXPECT_FALSE(engine::ReadCacheFile(path_, source_));  // none yet: silently nothing
    ASSERT_TRUE(engine::WriteCacheFile(path_, source_, payload_));
    EXPECT_EQ(engine::ReadCacheFile(path_, source_), payload_);
    EXPECT_EQ(engine::ReadCacheFile(path_, source_ + " "), std::nullopt);  // the source changed
    std::string edited = source_;
    edited[12] = 'g';  // same size, one byte else
    EXPECT_EQ(engine::ReadCacheFile(path_, edited), std::nullopt);
    EXPECT_TRUE(log.Lines().empty());  // a stale file is not a fault
    // An empty payload and an empty source are kept as well.
    ASSERT_TRUE(engine::WriteCacheFile(path_, "", ""));
    EXPECT_EQ(engine::ReadCacheFile(path_, ""), "");
    // Nothing is left beside it.
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(dir_ / "cache"))
        files += entry.is_regular_file();
    EXPECT_EQ(files, 1u);
}

TEST_F(CacheFileTest, DamagedTruncatedOrForeignFilesAreRefusedInOneLineAndReplaced) {
    ASSERT_TRUE(engine::WriteCacheFile(path_, source_, payload_));
    const std::string good = Bytes();
    ASSERT_EQ(good.size(), 80 + payload_.size());
    const struct {
        const char* what;
        std::function<std::string(const std::string&)> damage;
        const char* said;
    } cases[] = {
        {"empty", [](const std::string&) { return std::string(); }, "shorter than its header"},
        {"cut in the header", [](const std::string& b) { return b.substr(0, 40); },
         "shorter than its header"},
        {"cut in the payload", [](const std::string& b) { return b.substr(0, b.size() - 1); },
         "bytes follow its header"},
        {"grown", [](const std::string& b) { return b + "x"; }, "bytes follow its header"},
        {"another program's file", [](const std::string& b) { return "#!/bin/sh\n" + b; },
         "not a cache file"},
        {"a flipped bit in the payload",
         [](std::string b) {
             b[b.size() - 300] ^= 0x10;
             return b;
         },
         "checksum"},
        {"a flipped bit in the build's id",
         [](std::string b) {
             b[20] ^= 0x01;
             return b;
         },
         "checksum"},
        {"a changed source size",
         [](std::string b) {
             b[48] ^= 0x04;
             return b;
         },
         "checksum"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Overwrite(c.damage(good));
        engine::LogCapture log;
        EXPECT_EQ(engine::ReadCacheFile(path_, source_), std::nullopt);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Warning);
        const std::string line = log.Lines()[0].text;
        EXPECT_EQ(line.rfind("CACHE: " + path_ + " is damaged (", 0), 0u) << line;
        EXPECT_NE(line.find(c.said), std::string::npos) << line;
        // The caller builds the data again and writes it: the file is whole again.
        ASSERT_TRUE(engine::WriteCacheFile(path_, source_, payload_));
        EXPECT_EQ(Bytes(), good);
        EXPECT_EQ(engine::ReadCacheFile(path_, source_), payload_);
    }
}

TEST_F(CacheFileTest, AFolderInItsPlaceIsRefusedAndCannotBeWrittenOver) {
    fs::create_directories(path_);
    engine::LogCapture log;
    EXPECT_EQ(engine::ReadCacheFile(path_, source_), std::nullopt);
    EXPECT_FALSE(engine::WriteCacheFile(path_, source_, payload_));
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_NE(log.Lines()[0].text.find("cannot be read"), std::string::npos);
    EXPECT_NE(log.Lines()[1].text.find("CACHE: cannot write " + path_), std::string::npos);
    EXPECT_TRUE(fs::is_directory(path_));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "cache"), fs::directory_iterator()), 1);
}

TEST(CacheChecksumTest, EveryByteCounts) {
    const std::string base(37, 'a');
    const uint64_t sum = engine::CacheChecksum(base);
    for (size_t i = 0; i < base.size(); ++i)
        for (int bit = 0; bit < 8; ++bit) {
            std::string other = base;
            other[i] = char(other[i] ^ (1 << bit));
            EXPECT_NE(engine::CacheChecksum(other), sum) << i << ":" << bit;
        }
    // Trailing zero bytes are not lost in the last word.
    EXPECT_NE(engine::CacheChecksum(std::string("ab")),
              engine::CacheChecksum(std::string("ab\0", 3)));
    EXPECT_NE(engine::CacheChecksum(""), engine::CacheChecksum(std::string(8, '\0')));
}

}  // namespace
