/*
 * Copies text byte by byte, writing control bytes as visible escapes.
 */
#include "platform/runtime/Printable.h"

#include <cstdio>

namespace engine {

std::string Printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Unsigned, because bytes from 0x80 up could otherwise be negative and pass as control
        // bytes.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", byte);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace engine
