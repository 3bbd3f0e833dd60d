#pragma once
// The race-wide enumerations and the reward record.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Kestrix {

enum class RaceType : int32_t {
    Circuit = 0,
    LapKnockout = 1,
    TimeTrial = 2,
    SpeedTrap = 3,
    Checkpoints = 4,
    Elimination = 5,
    Drift = 6
};
enum class RaceState : int32_t {
    StartingGrid = 0,
    Racing = 1,
    Paused = 2,
    Complete = 3,
    KnockedOut = 4,
    Replay = 5
};
enum class PlayerSpawnPosition : int32_t { Randomized = 0, Selected = 1 };
enum class AISpawnType : int32_t { Randomized = 0, Order = 1 };
enum class TimerType : int32_t { CountUp = 0, CountDown = 1 };
enum class AiDifficulty : int32_t { Custom = 0, Easy = 1, Meduim = 2, Hard = 3 };

// Reward for one finishing position (entry 0 is first place).
struct RaceRewards {
    int32_t currency = 0;
    std::string vehicleUnlock;
    std::string trackUnlock;
};

// Names shown in the standings.
struct RacerDetails {
    std::string racerName;
    std::string vehicleName;
};

const char* RaceTypeName(RaceType type);
const char* AiDifficultyText(AiDifficulty difficulty);
// The member names as stored ("Circuit", ..., "Meduim"); nullopt for any other text.
std::optional<RaceType> ParseRaceType(std::string_view name);
std::optional<AiDifficulty> ParseAiDifficulty(std::string_view name);

}  // namespace Kestrix
