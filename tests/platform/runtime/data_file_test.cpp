// Reading data files: nesting bound, size cap, regular files only; and the log file's
// rotation and close-on-exec.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/runtime/DataFile.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Printable.h"

namespace {

namespace fs = std::filesystem;

// Checks the nesting limit of the JSON parser, the escaping of unprintable bytes, and how the log
// file rotates and is opened. The parser and escaping tests work on strings alone. The log tests
// write to a folder of their own and share the process-wide log, so they close it and restore its
// echo setting afterwards.
TEST(DataFileTest, NestingIsBoundedBeforeAnythingIsBuilt) {
    std::string error;
    // Building or freeing a value this deep by recursion could exhaust the stack, so the depth has
    // to be refused beforehand.
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    EXPECT_FALSE(engine::ParseJson(deep, false, error));
    EXPECT_NE(error.find("nests deeper"), std::string::npos) << error;
    // Brackets inside strings and comments do not count; a quote in a comment hides nothing.
    const std::string quoted = "{\"a\": \"" + std::string(100, '[') + "\"}";
    EXPECT_TRUE(engine::ParseJson(quoted, false, error)) << error;
    // The object and its 40 arrays make 41 levels. A scan that took the quote in the comment for
    // the start of a string would miss brackets and let the text through.
    const std::string comment =
        "// \" \n{\"a\": " + std::string(40, '[') + std::string(40, ']') + "}";
    EXPECT_FALSE(engine::ParseJson(comment, true, error));
    // Exactly the maximum depth is still accepted; the limit is inclusive.
    const std::string fine =
        std::string(engine::kMaxJsonDepth, '[') + std::string(engine::kMaxJsonDepth, ']');
    EXPECT_TRUE(engine::ParseJson(fine, false, error)) << error;
    EXPECT_FALSE(engine::ParseJson("{\"a\": 1,}", false, error));
}

TEST(DataFileTest, PrintableEscapesControlBytes) {
    // The explicit length of 7 keeps the zero byte and the c after it, which a plain C string
    // would lose.
    EXPECT_EQ(engine::Printable(std::string("a\nb\x1b\x7f\0c", 7)), "a\\x0ab\\x1b\\x7f\\x00c");
    EXPECT_EQ(engine::Printable("plain \xC3\xA9"), "plain \xC3\xA9");
}

class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        was_ = engine::Log::EchoToStderr();
        engine::Log::SetEchoToStderr(false);
    }
    void TearDown() override {
        // The file is closed before its folder is removed, and later tests do not go on logging
        // into it.
        engine::Log::CloseFile();
        engine::Log::SetEchoToStderr(was_);
        fs::remove_all(dir_);
    }
    fs::path dir_ = fs::temp_directory_path() / ("rr-log-" + std::to_string(::getpid()));
    std::string path_ = (dir_ / "redline.log").string();
    bool was_ = true;
};

TEST_F(LogFileTest, RotatesBySizeWithinARun) {
    ASSERT_TRUE(engine::Log::OpenFile(path_, 4096));
    for (int k = 0; k < 1000; ++k)
        engine::Log::Info("a line the size of a chatty frame " + std::to_string(k));
    // The 64 bytes of slack allow for a line that crosses the limit.
    EXPECT_LE(fs::file_size(path_), 4096u + 64u);
    ASSERT_TRUE(fs::exists(path_ + ".1"));
    EXPECT_LE(fs::file_size(path_ + ".1"), 4096u + 64u);
    engine::Log::Info("the newest line");
    engine::Log::CloseFile();
    std::ifstream in(path_);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("the newest line"), std::string::npos);
}

TEST_F(LogFileTest, IsNotInheritedByChildProcesses) {
    ASSERT_TRUE(engine::Log::OpenFile(path_));
    int found = 0;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        // Each entry links to the file its descriptor has open. An unreadable link yields an empty
        // path and is skipped.
        if (fs::read_symlink(entry.path(), ec) != fs::path(path_)) continue;
        const int fd = std::stoi(entry.path().filename().string());
        ++found;
        EXPECT_TRUE(::fcntl(fd, F_GETFD) & FD_CLOEXEC) << "the log file lacks close-on-exec";
    }
    // Without this count the loop would also pass if it had found no descriptor at all.
    EXPECT_EQ(found, 1);
}

}  // namespace
