#pragma once
// Collapses runs of one log line, as syslog does: the first line of a run is written, the
// repeats are counted, and when a different line comes (or the log is flushed) one line
// "(repeated N times)" tells how many more there were. Lines a game writes every frame then
// cost one line each time they change, not one a frame.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel;

class LogRepeats {
public:
    struct Step {
        std::optional<std::string> summary;  // write this line first: it closes the last run
        bool write = true;                   // false: the line repeats the last one; drop it
    };
    // Called for every line, in order.
    Step Next(LogLevel level, std::string_view text);
    // Ends the current run: its summary line when it had repeats.
    std::optional<std::string> Flush();

    // The summary text for a run with `repeats` lines after its first.
    static std::string Summary(long long repeats);

private:
    bool any_ = false;
    LogLevel level_{};
    std::string text_;
    long long repeats_ = 0;
};

}  // namespace engine
