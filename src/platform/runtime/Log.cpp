#include "platform/runtime/Log.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/runtime/LogRepeats.h"

namespace engine {
namespace {

struct LogState;
void RotateIfFull(LogState& s);

struct LogState {
    std::mutex mutex;
    std::FILE* file = nullptr;
    std::string path;         // of the open file, for rotation
    std::size_t written = 0;  // bytes in the open file
    std::size_t rotateAt = Log::kDefaultMaxFileBytes;
    bool echo = true;
    LogCapture* capture = nullptr;
    LogRepeats repeats;  // what stderr and the file are told; captures see every line
    LogLevel runLevel = LogLevel::Info;
    ~LogState() { FlushRepeats(); }

    void Emit(LogLevel level, std::string_view text) {
        if (echo) std::fprintf(stderr, "%s%.*s\n", Prefix(level), int(text.size()), text.data());
        if (file) {
            const int n =
                std::fprintf(file, "%s%.*s\n", Prefix(level), int(text.size()), text.data());
            std::fflush(file);
            if (n > 0) written += std::size_t(n);
            RotateIfFull(*this);
        }
    }
    // Writes the line unless it repeats the one before (counted instead); a run that ends gets
    // its "(repeated N times)" line first.
    void WriteCollapsed(LogLevel level, std::string_view text) {
        LogRepeats::Step step = repeats.Next(level, text);
        if (step.summary) Emit(runLevel, *step.summary);
        if (!step.write) return;
        runLevel = level;
        Emit(level, text);
    }
    void FlushRepeats() {
        if (auto summary = repeats.Flush()) Emit(runLevel, *summary);
    }
    static const char* Prefix(LogLevel level);
};

LogState& State() {
    static LogState state;
    return state;
}

const char* LogState::Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "";
        case LogLevel::Warning: return "warning: ";
        case LogLevel::Error: return "error: ";
    }
    return "";
}

// Close-on-exec: a child the game starts (the link launcher's browser) must not inherit the log.
std::FILE* OpenLogStream(const std::string& path, std::size_t& size) {
    std::FILE* f = std::fopen(path.c_str(), "ae");
    if (!f) return nullptr;
    std::fseek(f, 0, SEEK_END);
    const long at = std::ftell(f);
    size = at > 0 ? std::size_t(at) : 0;
    return f;
}

// A full log file moves to <path>.1 (replacing the one there) and a new one starts, so a long
// run never fills the disk, however chatty a scene is. Called with the state locked.
void RotateIfFull(LogState& s) {
    if (!s.file || s.written < s.rotateAt) return;
    std::fclose(s.file);
    s.file = nullptr;
    std::rename(s.path.c_str(), (s.path + ".1").c_str());
    std::size_t size = 0;
    s.file = OpenLogStream(s.path, size);
    s.written = size;
}

}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);  // the analytics worker thread may log too
    s.WriteCollapsed(level, text);
    if (s.capture) {
        std::lock_guard capLock(s.capture->mutex_);
        s.capture->lines_.push_back({level, std::string(text)});
    }
}

bool Log::OpenFile(const std::string& path, std::size_t maxBytes) {
    std::size_t size = 0;
    std::FILE* f = OpenLogStream(path, size);
    {
        std::lock_guard lock(State().mutex);
        if (f) {
            State().FlushRepeats();
            if (State().file) std::fclose(State().file);
            State().file = f;
            State().path = path;
            State().written = size;
            State().rotateAt = maxBytes;
        }
    }
    if (!f) Error("LOG: cannot open log file " + path);
    return f != nullptr;
}

void Log::CloseFile() {
    std::lock_guard lock(State().mutex);
    State().FlushRepeats();
    if (State().file) std::fclose(State().file);
    State().file = nullptr;
}

void Log::Flush() {
    std::lock_guard lock(State().mutex);
    State().FlushRepeats();
}

void Log::SetEchoToStderr(bool on) {
    std::lock_guard lock(State().mutex);
    State().FlushRepeats();
    State().echo = on;
}

bool Log::EchoToStderr() {
    std::lock_guard lock(State().mutex);
    return State().echo;
}

LogCapture::LogCapture() {
    std::lock_guard lock(State().mutex);
    previous_ = State().capture;
    State().capture = this;
}

LogCapture::~LogCapture() {
    std::lock_guard lock(State().mutex);
    State().capture = previous_;
}

std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::vector<std::string> LogCapture::Texts() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& l : lines_) out.push_back(l.text);
    return out;
}

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

size_t LogCapture::Count(std::string_view text) const {
    std::lock_guard lock(mutex_);
    return size_t(std::count_if(lines_.begin(), lines_.end(),
                                [&](const LogLine& l) { return l.text == text; }));
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace engine
