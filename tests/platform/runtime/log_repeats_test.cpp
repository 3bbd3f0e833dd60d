// Runs of one log line reach standard error and the log file as one line and a count.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime/Log.h"

namespace {

using engine::Log;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(LogRepeatsTest, ARunOfOneLineIsWrittenOnceWithItsCount) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("redline-log-repeats-" + std::to_string(::getpid()) + ".log");
    std::filesystem::remove(path);
    Log::Flush();
    const bool echo = Log::EchoToStderr();
    Log::SetEchoToStderr(true);
    ASSERT_TRUE(Log::OpenFile(path.string()));
    engine::LogCapture capture;
    testing::internal::CaptureStderr();
    for (int k = 0; k < 600; ++k) Log::Info("Play:0");
    Log::Info("Play:1");
    Log::Error("stuck");
    Log::Error("stuck");
    Log::Warning("stuck");  // the same text at another level is another line
    Log::Info("Play:1");    // not next to its twin: written again
    Log::Info("once");
    Log::Info("once");
    Log::CloseFile();  // ends the last run
    const std::string err = testing::internal::GetCapturedStderr();
    Log::SetEchoToStderr(echo);

    const std::vector<std::string> expected = {"Play:0",
                                               "(repeated 599 times)",
                                               "Play:1",
                                               "error: stuck",
                                               "error: (repeated 1 time)",
                                               "warning: stuck",
                                               "Play:1",
                                               "once",
                                               "(repeated 1 time)"};
    EXPECT_EQ(Lines(ReadFile(path)), expected);
    EXPECT_EQ(Lines(err), expected);
    // Captures (what tests read) keep every line.
    EXPECT_EQ(capture.Count("Play:0"), 600u);
    std::filesystem::remove(path);
}

TEST(LogRepeatsTest, FlushEndsARunSoTheSameLineAfterItIsWrittenAgain) {
    Log::Flush();
    const bool echo = Log::EchoToStderr();
    Log::SetEchoToStderr(true);
    testing::internal::CaptureStderr();
    Log::Info("tick");
    Log::Info("tick");
    Log::Info("tick");
    Log::Flush();
    Log::Info("tick");
    Log::Flush();  // a run of one line has nothing to add
    Log::Info("tock");
    Log::Flush();
    const std::string err = testing::internal::GetCapturedStderr();
    Log::SetEchoToStderr(echo);
    const std::vector<std::string> expected = {"tick", "(repeated 2 times)", "tick", "tock"};
    EXPECT_EQ(Lines(err), expected);
}

}  // namespace
