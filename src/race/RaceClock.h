#pragma once
// The race's clock readings: a time in seconds as "mm:ss:hh" (minutes, seconds, hundredths).
#include <string>
#include <utility>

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

// A clock's text as a racer shows it: FormatTime of the reading the clock was last shown at,
// or a text set from outside since. The racers' clocks are shown every frame but read far more
// seldom (the HUD, the results, a lap's end), so the text is written when it is read.
class ClockText {
public:
    // The clock reads `counter` now: from here on the text is its time.
    void Show(float counter) {
        counter_ = counter;
        shown_ = true;
        set_ = false;
    }
    const std::string& str() const;
    operator const std::string&() const { return str(); }
    const char* c_str() const { return str().c_str(); }
    bool empty() const { return str().empty(); }
    // A text set from outside: kept until the clock is next shown.
    ClockText& operator=(std::string text) {
        text_ = std::move(text);
        set_ = true;
        written_ = false;
        return *this;
    }
    void clear() { *this = std::string(); }

    friend bool operator==(const ClockText& a, const std::string& b) { return a.str() == b; }
    friend std::string operator+(const char* a, const ClockText& b) { return a + b.str(); }
    friend std::string operator+(const std::string& a, const ClockText& b) { return a + b.str(); }

private:
    float counter_ = 0.0f;
    bool shown_ = false;            // shown at least once (until then the text is empty)
    bool set_ = false;              // text_ was set from outside since
    mutable bool written_ = false;  // text_ holds parts_, formatted
    mutable RaceClock::ClockParts parts_;
    mutable std::string text_;
};

}  // namespace Kestrix
