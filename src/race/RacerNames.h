#pragma once
// The opponents' names file ("RacerNames"): one name a line, read from the first line on.
//
// - Every line is one name, empty lines included (an opponent with an empty name gets no label);
//   a line may end in "\n" or "\r\n", and a UTF-8 byte-order mark at the start is skipped.
// - Bounded, so a damaged or foreign file cannot flood the race: at most kMaxNames lines of at
//   most kMaxNameChars characters each, in well-formed UTF-8 without control characters.
// - A file that breaks a bound, or holds no name at all, is refused whole with one error naming
//   the file, the line and the reason; the caller then races as it does without the file.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Kestrix {

struct RacerNamesLimits {
    static constexpr std::size_t kMaxNames = 1024;    // a grid holds at most 64 racers
    static constexpr std::size_t kMaxNameChars = 32;  // what a name label above a racer can show
};

// The names in file order; nothing, with `error` set ("RACE: <source>: ..."), when refused.
std::optional<std::vector<std::string>> ParseRacerNames(std::string_view text,
                                                        std::string_view source,
                                                        std::string& error);

}  // namespace Kestrix
