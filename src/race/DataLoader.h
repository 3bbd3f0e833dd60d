#pragma once
// Reads the stored race preferences into the race manager: the player's bike and name, and the
// career level's racers, laps and first-place coins.
#include <array>
#include <string>

#include "platform/runtime/Component.h"

namespace Kestrix {

struct LevelRow {
    int32_t racers;
    int32_t laps;
    int32_t reward;
};

// Racers (player included), laps and first-place coins of career levels 0..29.
const std::array<LevelRow, 30>& LevelTable();

class DataLoader : public engine::Component {
public:
    std::string ResourceFolder = "PlayerVehicles/";
    // Far above any real bike index, and far enough from the int limit that index + 1 is safe.
    static constexpr int kMaxStoredBike = 1 << 20;
    void LoadRacePreferences();
};

}  // namespace Kestrix
