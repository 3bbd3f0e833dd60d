// The command line: the input is split into arguments at NUL bytes.
#include <vector>

#include "FuzzSupport.h"
#include "app/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args{"redline"};
    std::string current;
    for (size_t k = 0; k < size; ++k) {
        if (data[k] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current += char(data[k]);
        }
    }
    if (!current.empty()) args.push_back(current);
    const app::ParseResult r = app::ParseCommandLine(args);
    if (r.exitCode && *r.exitCode == 2) {
        // A refusal is one line without control bytes.
        size_t lines = 0;
        for (const char c : r.message) {
            if (c == '\n') ++lines;
            else if (static_cast<unsigned char>(c) < 0x20) __builtin_trap();
        }
        if (lines != 1) __builtin_trap();
    }
    if (!r.exitCode && r.options.frames && (*r.options.frames < 1 || *r.options.frames > 60L * 60 * 60 * 24))
        __builtin_trap();
    return 0;
}
