// A saved ghost lap (ghosts/<track>-<vehicle>.ghost) as it may be found in the data folder.
#include <cmath>
#include <vector>

#include "FuzzSupport.h"
#include "race/GhostFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::DataFolder();
    std::string error;
    const std::vector<unsigned char> bytes(data, data + size);
    auto lap = Kestrix::DecodeGhostLap(bytes, error);
    if (!lap && error.empty()) __builtin_trap();
    // What decodes must encode back to a lap that decodes the same.
    if (lap) {
        std::string again;
        auto round = Kestrix::DecodeGhostLap(Kestrix::EncodeGhostLap(*lap), again);
        const bool same = round && (round->lapTime == lap->lapTime || (std::isnan(round->lapTime) && std::isnan(lap->lapTime)));
        if (!same) __builtin_trap();
    }
    return 0;
}
