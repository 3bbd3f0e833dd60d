#include "race/DataLoader.h"

#include "core/Keys.h"
#include "core/StoredNumber.h"
#include "platform/resources/Resources.h"
#include "platform/runtime/Log.h"
#include "platform/store/PreferenceStore.h"
#include "race/RaceManager.h"

namespace Kestrix {

using engine::Log;
using engine::Prefs;

void DataLoader::LoadRacePreferences() {
    RaceManager* race = RaceManager::instance.get();
    if (!race) return;
    if (Prefs::HasKey(Keys::CurrentBike)) {
        int bike = core::StoredIndex(Keys::CurrentBike, 0, kMaxStoredBike);
        if (!engine::Resources::Exists(ResourceFolder + std::to_string(bike + 1))) {
            // A stored bike this game does not have would leave the race without a player.
            Log::Warning("RACE: there is no player vehicle " + std::to_string(bike) +
                         "; racing bike 0");
            bike = 0;
        }
        Log::Info("Loading Player Vehicle : " + std::to_string(bike));
        auto vehicle = engine::Resources::Load<engine::ObjectTemplate>(ResourceFolder +
                                                                       std::to_string(bike + 1));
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
