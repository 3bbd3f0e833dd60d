#pragma once
// The race's clock readings: a time in seconds as "mm:ss:hh" (minutes, seconds, hundredths).
#include <string>

namespace Kestrix {

struct RaceClock {
    // A clock reading, "mm:ss:hh". The text depends only on the three whole numbers SplitTime
    // gives, so a caller that shows a clock every frame can keep the text while they stay put.
    struct ClockParts {
        long long minutes = 0;
        long long seconds = 0;
        long long hundredths = 0;
        bool operator==(const ClockParts&) const = default;
    };
    static ClockParts SplitTime(float time);
    static std::string FormatClock(const ClockParts& parts);
    // The same text written over out, keeping out's storage.
    static void FormatClock(const ClockParts& parts, std::string& out);
    static std::string FormatTime(float time) { return FormatClock(SplitTime(time)); }
};

}  // namespace Kestrix
