#include "race/DataLoader.h"

#include "core/Keys.h"
#include "platform/resources/Resources.h"
#include "platform/runtime/Log.h"
#include "platform/store/PreferenceStore.h"
#include "race/RaceManager.h"

namespace Kestrix {

using engine::Log;
using engine::Prefs;

const std::array<LevelRow, 30>& LevelTable() {
    static const std::array<LevelRow, 30> table = {{
        {3, 1, 500},  {4, 1, 700},  {5, 1, 900},  {5, 2, 1000}, {5, 1, 1200}, {5, 2, 1300},
        {5, 2, 1400}, {6, 1, 1400}, {6, 2, 1500}, {6, 3, 1500}, {4, 1, 1600}, {5, 2, 1700},
        {5, 2, 1800}, {5, 3, 1900}, {6, 3, 2000}, {6, 3, 2100}, {6, 3, 2200}, {7, 3, 2300},
        {7, 3, 2400}, {8, 3, 2500}, {5, 1, 2500}, {6, 2, 2600}, {6, 3, 2700}, {7, 3, 2800},
        {7, 3, 2900}, {7, 4, 3000}, {8, 4, 3000}, {8, 4, 3000}, {8, 4, 3000}, {8, 4, 3000},
    }};
    return table;
}

void DataLoader::LoadRacePreferences() {
    RaceManager* race = RaceManager::instance.get();
    if (!race) return;
    if (Prefs::HasKey(Keys::CurrentBike)) {
        const int bike = Prefs::GetInt(Keys::CurrentBike);
        Log::Info("Loading Player Vehicle : " + std::to_string(bike));
        auto vehicle = engine::Resources::Load<engine::ObjectTemplate>(ResourceFolder + std::to_string(bike + 1));
        race->settings.playerCar = vehicle ? *vehicle : engine::ObjectTemplate{};
    } else {
        Log::Info("Player Name Not Found ");
        // The line above is the design's wording for a missing bike; say plainly what it means.
        Log::Info("RACE: no bike has been chosen in the garage yet; the scene's own bike races");
    }
    if (Prefs::HasKey(Keys::PlayerName)) {
        const std::string name = Prefs::GetString(Keys::PlayerName);
        if (!name.empty()) {
            Log::Info("Loading Player Name : " + name);
            race->settings.playerName = name;
        }
    }
    race->settings._raceType = RaceType::Circuit;
    race->settings.aiDifficulty = AiDifficulty::Hard;
    const int level = Prefs::GetInt(Keys::CurrentLevel, 0);
    if (level < 0 || level >= int(LevelTable().size())) return;  // no row: the scene's values stay
    const LevelRow& row = LevelTable()[size_t(level)];
    race->settings.totalRacers = row.racers;
    race->settings.totalLaps = row.laps;
    if (race->settings.raceRewards.empty()) {
        // Every career scene should give a first-place entry; make one rather than lose the reward.
        Log::Warning("RACE: the scene has no race rewards; adding the first-place entry");
        race->settings.raceRewards.emplace_back();
    }
    race->settings.raceRewards[0].currency = row.reward;
}

}  // namespace Kestrix
