/*
 * Turns the text of a names file into a list with one entry per line, or into a single error.
 * ParseRacerNames cuts the text into lines and passes each to CheckName, which walks it one UTF-8
 * sequence at a time through SequenceLength. The first bad line ends the parse and the names read
 * so far are dropped.
 */
#include "race/RacerNames.h"

#include <fmt/format.h>

#include <cstdint>

#include "platform/runtime/Printable.h"

namespace Kestrix {
namespace {

// The length of the well-formed UTF-8 sequence at s[at], or 0 when it is malformed (cut short,
// overlong, a surrogate, past the last code point).
std::size_t SequenceLength(std::string_view s, std::size_t at) {
    // Needs `at` to be inside the text. The lead byte's high bits give the length and its low bits
    // start the code point: C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9, length 2.
    const auto lead = static_cast<unsigned char>(s[at]);
    if (lead < 0x80) return 1;
    std::size_t len = 0;
    std::uint32_t cp = 0;
    if ((lead & 0xE0) == 0xC0) len = 2, cp = lead & 0x1F;
    else if ((lead & 0xF0) == 0xE0) len = 3, cp = lead & 0x0F;
    else if ((lead & 0xF8) == 0xF0) len = 4, cp = lead & 0x07;
    else return 0;
    // Checked before the loop, which would otherwise read past the end of a cut sequence.
    if (at + len > s.size()) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[at + k]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // The smallest code point each length may carry, indexed by length. C0 80 decodes to 0, below
    // 0x80, and is refused as overlong.
    static constexpr std::uint32_t kLowest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kLowest[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

// Why `line` cannot be a name, or "" when it can.
std::string CheckName(std::string_view line) {
    std::size_t chars = 0;
    for (std::size_t at = 0; at < line.size(); ++chars) {
        // Counts code points, not bytes, and tests before reading the next one: 32 characters
        // pass, a 33rd is refused.
        if (chars == RacerNamesLimits::kMaxNameChars)
            return "a name is at most " + std::to_string(RacerNamesLimits::kMaxNameChars) +
                   " characters long";
        const std::size_t len = SequenceLength(line, at);
        if (len == 0) return "it is not UTF-8 text";
        // Tabs are refused here too, as is a '\r' anywhere but at the line's end.
        const auto c = static_cast<unsigned char>(line[at]);
        if (len == 1 && (c < 0x20 || c == 0x7F)) return "it holds a control character";
        at += len;
    }
    return {};
}

}  // namespace

std::optional<std::vector<std::string>> ParseRacerNames(std::string_view text,
                                                        std::string_view source,
                                                        std::string& error) {
    const std::string where = "RACE: " + engine::Printable(source) + ": ";
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<std::string> names;
    bool anyName = false;
    // A final newline adds no empty name: "A\nB\n" gives two names, while "A\n\nB" gives three,
    // the middle one empty.
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (names.size() == RacerNamesLimits::kMaxNames) {
            error = where + "more than " + std::to_string(RacerNamesLimits::kMaxNames) +
                    " lines; it is not a names list";
            return std::nullopt;
        }
        if (const std::string why = CheckName(line); !why.empty()) {
            // Each accepted line added one entry, so the size plus one is the current line,
            // counted from 1.
            error = fmt::format("{}line {}: {}", where, names.size() + 1, why);
            return std::nullopt;
        }
        anyName = anyName || !line.empty();
        names.emplace_back(line);
        start = next;
    }
    // Reached with an empty text or with nothing but blank lines.
    if (!anyName) {
        error = where + "the file holds no names";
        return std::nullopt;
    }
    return names;
}

}  // namespace Kestrix
