#include "race/RaceClock.h"

#include <climits>
#include <cmath>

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
    // "00" per part: at least two digits of the magnitude, a minus sign before a negative one
    // (-0.01 s reads "-01:00:-01").
    char buf[80];
    char* end = buf;
    for (long long value : {parts.minutes, parts.seconds, parts.hundredths}) {
        if (end != buf) *end++ = ':';
        if (value < 0) {
            *end++ = '-';
            value = value == LLONG_MIN ? LLONG_MAX : -value;
        }
        end = TwoDigits(end, value);
    }
    out.assign(buf, size_t(end - buf));
}

const std::string& ClockText::str() const {
    if (set_ || !shown_) return text_;
    const RaceClock::ClockParts parts = RaceClock::SplitTime(counter_);
    if (!written_ || !(parts == parts_)) {
        RaceClock::FormatClock(parts, text_);
        parts_ = parts;
        written_ = true;
    }
    return text_;
}

}  // namespace Kestrix
