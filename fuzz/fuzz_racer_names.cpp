// The opponents' names file, as the race manager hands its text to the parser.
#include "FuzzSupport.h"
#include "race/RacerNames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using Kestrix::RacerNamesLimits;
    std::string error;
    const auto names = Kestrix::ParseRacerNames(fuzz::Text(data, size), "RacerNames", error);
    if (names.has_value() == !error.empty()) __builtin_trap();
    if (!names) return 0;
    if (names->empty() || names->size() > RacerNamesLimits::kMaxNames) __builtin_trap();
    for (const std::string& name : *names) {
        // No line end, no control byte, and never more bytes than the longest name can take.
        if (name.size() > 4 * RacerNamesLimits::kMaxNameChars) __builtin_trap();
        for (unsigned char c : name)
            if (c < 0x20 || c == 0x7F) __builtin_trap();
    }
    return 0;
}
