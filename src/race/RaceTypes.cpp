/*
 * Turns race types and AI difficulties into their stored text and back; both directions use the
 * same name functions, so a changed name changes what can still be read.
 */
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
    // Reached only by a value outside the enumeration, such as a cast integer.
    return "Circuit";
}

const char* AiDifficultyText(AiDifficulty difficulty) {
    switch (difficulty) {
        case AiDifficulty::Custom: return "Custom";
        case AiDifficulty::Easy: return "Easy";
        case AiDifficulty::Meduim: return "Meduim";
        case AiDifficulty::Hard: return "Hard";
    }
    return "Hard";
}

std::optional<RaceType> ParseRaceType(std::string_view name) {
    // The bound is the last enumerator, so the values must run from 0 without gaps; "Drift"
    // matches at k = 6.
    for (int k = 0; k <= int(RaceType::Drift); ++k)
        if (name == RaceTypeName(RaceType(k))) return RaceType(k);
    return std::nullopt;
}

std::optional<AiDifficulty> ParseAiDifficulty(std::string_view name) {
    for (int k = 0; k <= int(AiDifficulty::Hard); ++k)
        if (name == AiDifficultyText(AiDifficulty(k))) return AiDifficulty(k);
    return std::nullopt;
}

}  // namespace Kestrix
