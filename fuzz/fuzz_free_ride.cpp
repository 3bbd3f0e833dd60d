// The free-ride levels: a track file with a title and a start placement.
#include <cmath>

#include "FuzzSupport.h"
#include "scenes/FreeRideLevels.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::DataFolder();
    std::string error;
    auto level = scenes::ParseFreeRideLevel(fuzz::Text(data, size), "level.json", error);
    if (!level && error.empty()) __builtin_trap();
    if (level && (!std::isfinite(level->start.yaw) || !std::isfinite(level->start.position.x))) __builtin_trap();
    return 0;
}
