// Track files (assets/tracks/*.json and kit tracks as they arrive).
#include "FuzzSupport.h"
#include "scenes/TrackData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::DataFolder();
    std::string error;
    auto track = scenes::ParseTrack(fuzz::Text(data, size), "fuzz.json", error);
    if (!track && error.empty()) __builtin_trap();  // a refusal always says why
    return 0;
}
