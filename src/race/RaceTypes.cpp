#include "race/RaceTypes.h"

namespace Kestrix {

const char* RaceTypeName(RaceType type) {
    switch (type) {
        case RaceType::Circuit: return "Circuit";
        case RaceType::LapKnockout: return "LapKnockout";
        case RaceType::TimeTrial: return "TimeTrial";
        case RaceType::SpeedTrap: return "SpeedTrap";
        case RaceType::Checkpoints: return "Checkpoints";
        case RaceType::Elimination: return "Elimination";
        case RaceType::Drift: return "Drift";
    }
    return "Circuit";
}

}  // namespace Kestrix
