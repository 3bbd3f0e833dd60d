#pragma once
// Log lines of the game. Lines go to standard error and, once a file is opened, to the log file
// in the data folder; tests capture them. Texts are passed through unchanged. A line that
// repeats the one before is counted instead of written again: standard error and the file get
// one "(repeated N times)" line when the run ends (LogRepeats.h); captures see every line.
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    static constexpr std::size_t kDefaultMaxFileBytes = 8u << 20;
    // Appends every line to this file as well; returns false (and logs) when it cannot be opened.
    // Once the file holds `maxBytes` it moves to <path>.1 and a new one starts.
    static bool OpenFile(const std::string& path, std::size_t maxBytes = kDefaultMaxFileBytes);
    static void CloseFile();
    // Writes the summary of a run of repeated lines now (the run's end, exit and closing the
    // file do it anyway).
    static void Flush();
    // Standard error output can be silenced (tests, benchmarks); capture and file are unaffected.
    static void SetEchoToStderr(bool on);
    static bool EchoToStderr();
};

// Collects every line logged while it lives (one capture at a time; nested captures stack).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const;
    std::vector<std::string> Texts() const;
    bool Contains(std::string_view text) const;
    size_t Count(std::string_view text) const;
    void Clear();

private:
    friend class Log;
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
    LogCapture* previous_ = nullptr;
};

}  // namespace engine
