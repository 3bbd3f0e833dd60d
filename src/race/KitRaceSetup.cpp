/*
 * Reads the launch choices from the preference store in Awake and writes them into the RaceManager
 * on the same object. Text and Whole each fetch one key and answer nothing when it is absent or
 * unusable, so Apply changes a setting only for a value it could use. The vehicle is settled last,
 * because whether it fits depends on the race type read before it, and its template then becomes
 * the player's car. Start only announces a swap that Apply has made.
 */
#include "race/KitRaceSetup.h"

#include <climits>

#include "core/Keys.h"
#include "platform/resources/Resources.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/UiTypes.h"
#include "race/RaceManager.h"
#include "race/RaceUI.h"

namespace Kestrix {

using engine::Log;
using engine::Prefs;

namespace {

// The default is asked for only after HasKey has passed, so getting it back means the key holds
// something other than a text.
constexpr std::string_view kNoString = "\x01";

void Bad(std::string_view key, const std::string& why) {
    Log::Warning("RACE: launch key \"" + std::string(key) + "\" " + why +
                 "; the scene's value is kept");
}

// The key's text, or nothing (with a warning) when it holds another type.
std::optional<std::string> Text(std::string_view key) {
    if (!Prefs::HasKey(key)) return std::nullopt;
    std::string value = Prefs::GetString(key, kNoString);
    if (value == kNoString) {
        Bad(key, "does not hold a text");
        return std::nullopt;
    }
    return value;
}

std::optional<int> Whole(std::string_view key, int lo, int hi) {
    if (!Prefs::HasKey(key)) return std::nullopt;
    // INT_MIN serves here as kNoString does for texts, so it cannot itself be a stored choice. The
    // bounds checked below are inclusive.
    const int value = Prefs::GetInt(key, INT_MIN);
    if (value == INT_MIN) {
        Bad(key, "does not hold a whole number");
        return std::nullopt;
    }
    if (value < lo || value > hi) {
        Bad(key, "holds " + std::to_string(value) + ", outside " + std::to_string(lo) + " to " +
                     std::to_string(hi));
        return std::nullopt;
    }
    return value;
}

}  // namespace

const KitRaceSetup::Vehicle* KitRaceSetup::Find(const std::string& name) const {
    for (const Vehicle& v : vehicles)
        if (v.resourceName == name) return &v;
    return nullptr;
}

void KitRaceSetup::Awake() {
    if (auto* race = gameObject().GetComponent<RaceManager>()) Apply(*race);
}

int KitRaceSetup::Apply(RaceManager& race) {
    int bad = 0;
    playerVehicle = defaultVehicle;
    if (auto name = Text(Keys::PlayerVehicle)) {
        // The name must be in this scene's list and also exist as a resource; otherwise
        // defaultVehicle, set above, stays.
        if (Find(*name) && engine::Resources::Exists(*name)) {
            playerVehicle = *name;
        } else {
            Bad(Keys::PlayerVehicle, "names no kit vehicle (\"" + *name + "\")");
            ++bad;
        }
    }
    if (auto type = Text(Keys::RaceType)) {
        if (auto parsed = ParseRaceType(*type)) {
            race.settings._raceType = *parsed;
        } else {
            Bad(Keys::RaceType, "names no race type (\"" + *type + "\")");
            ++bad;
        }
    }
    if (auto level = Text(Keys::AiDifficulty)) {
        if (auto parsed = ParseAiDifficulty(*level)) {
            race.settings.aiDifficulty = *parsed;
        } else {
            Bad(Keys::AiDifficulty, "names no difficulty (\"" + *level + "\")");
            ++bad;
        }
    }
    if (Prefs::HasKey(Keys::Opponents)) {
        // The total includes the player: 5 opponents give 6 racers, and 0 gives a race alone.
        if (auto n = Whole(Keys::Opponents, 0, maxOpponents)) race.settings.totalRacers = *n + 1;
        else ++bad;
    }
    if (Prefs::HasKey(Keys::Laps)) {
        if (auto n = Whole(Keys::Laps, 1, 1000)) race.settings.totalLaps = *n;
        else ++bad;
    }

    // Drift points are scored by cars only.
    const Vehicle* chosen = Find(playerVehicle);
    vehicleSwapped = false;
    if (race.settings._raceType == RaceType::Drift && chosen && !chosen->car) {
        for (const Vehicle& v : vehicles) {
            if (!v.car) continue;
            // Built before playerVehicle is overwritten, so the notice names the vehicle that was
            // chosen. If the list holds no car, the loop ends without a swap and the choice
            // stands.
            swapNotice_ = "Drift scoring is for cars: racing the " + v.resourceName +
                          " instead of the " + playerVehicle;
            Log::Warning("RACE: " + swapNotice_);
            playerVehicle = v.resourceName;
            vehicleSwapped = true;
            break;
        }
    }
    // When no template loads, the race manager keeps the player car set in the scene.
    if (auto tmpl = engine::Resources::Load<engine::ObjectTemplate>(playerVehicle))
        race.settings.playerCar = *tmpl;
    return bad;
}

void KitRaceSetup::Start() {
    if (!vehicleSwapped) return;
    if (RaceUI* ui = RaceUI::instance.get())
        ui->ShowRaceInfo(swapNotice_, 5.0f, engine::ui::colors::White);
}

}  // namespace Kestrix
