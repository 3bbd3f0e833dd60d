#include "race/RaceClock.h"

#include <cmath>
#include <cstdio>

namespace Kestrix {

RaceClock::ClockParts RaceClock::SplitTime(float time) {
    return {(long long)std::floor(time / 60.0f), (long long)(time) % 60,
            (long long)(time * 100.0f) % 100};
}

namespace {
// Writes value as "%02lld" writes one that is not negative; returns the end of what it wrote.
char* TwoDigits(char* at, long long value) {
    if (value < 100) {
        at[0] = char('0' + value / 10);
        at[1] = char('0' + value % 10);
        return at + 2;
    }
    char digits[20];
    int n = 0;
    do {
        digits[n++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (n > 0) *at++ = digits[--n];
    return at;
}
}  // namespace

std::string RaceClock::FormatClock(const ClockParts& parts) {
    std::string text;
    FormatClock(parts, text);
    return text;
}

void RaceClock::FormatClock(const ClockParts& parts, std::string& out) {
    char buf[64];
    // Every racer's clocks are shown each frame; the usual readings skip printf's format parsing.
    if (parts.minutes >= 0 && parts.seconds >= 0 && parts.hundredths >= 0) {
        char* end = TwoDigits(buf, parts.minutes);
        *end++ = ':';
        end = TwoDigits(end, parts.seconds);
        *end++ = ':';
        end = TwoDigits(end, parts.hundredths);
        out.assign(buf, size_t(end - buf));
        return;
    }
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", parts.minutes, parts.seconds,
                  parts.hundredths);
    out = buf;
}

}  // namespace Kestrix
