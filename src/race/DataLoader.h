#pragma once
// Reads the stored race preferences into the race manager: the player's bike and name, and the
// career level's racers, laps and first-place coins.
#include <string>

#include "platform/runtime/Component.h"
#include "race/LevelTable.h"

namespace Kestrix {

class DataLoader : public engine::Component {
public:
    std::string ResourceFolder = "PlayerVehicles/";
    void LoadRacePreferences();
};

}  // namespace Kestrix
