#include "platform/runtime/LogRepeats.h"

#include "platform/runtime/Log.h"

namespace engine {

std::string LogRepeats::Summary(long long repeats) {
    return "(repeated " + std::to_string(repeats) + (repeats == 1 ? " time)" : " times)");
}

LogRepeats::Step LogRepeats::Next(LogLevel level, std::string_view text) {
    if (any_ && level == level_ && text == text_) {
        ++repeats_;
        return {std::nullopt, false};
    }
    Step step{Flush(), true};
    any_ = true;
    level_ = level;
    text_.assign(text);
    return step;
}

std::optional<std::string> LogRepeats::Flush() {
    if (repeats_ == 0) return std::nullopt;
    const long long n = repeats_;
    repeats_ = 0;
    any_ = false;  // the next line starts a run of its own, even when it is the same text
    return Summary(n);
}

}  // namespace engine
