// Links handed to the system's link handler, and how they appear in the log.
#include "FuzzSupport.h"
#include "platform/device/LinkCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string url = fuzz::Text(data, size);
    const engine::LinkVerdict verdict = engine::CheckLink(url);
    if (verdict.accepted) {
        // Only web and store pages pass (schemes in any case, as URLs allow), and never with a
        // byte that could end an argument.
        std::string lower = url.substr(0, 9);
        for (char& c : lower)
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (lower.rfind("http://", 0) != 0 && lower.rfind("https://", 0) != 0 && lower.rfind("market://", 0) != 0)
            __builtin_trap();
        for (const char c : url)
            if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) __builtin_trap();
    }
    for (const char c : engine::ShownForLog(url))
        if (static_cast<unsigned char>(c) < 0x20) __builtin_trap();
    return 0;
}
