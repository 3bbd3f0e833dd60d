#pragma once
// Every key of the preference store, in one place: nothing else in the game spells a key.
//
// The texts are the stored data's own and must not be "corrected": "TorqueLvel",
// "CurrentAvataar", "Breaking", "istutorial" and the lower-case "playername" are what existing
// stores hold. Identifiers equal the key texts wherever the text is a valid name.
//
// Composite keys are plain concatenation: prefix, integer in plain decimal (a minus sign only
// for negatives), then for some families a name exactly as the scene gives it. Nothing is
// trimmed, escaped or separated, so BodyColor(12, "0") and BodyColor(1, "20") are the same key;
// that is how the stored data is laid out, not a bug to fix here.
//
// Defaults are the reader's, never stored: each reader passes its own default (see the comment
// on each key), and a fresh install has no keys at all.
#include <string>
#include <string_view>

namespace Keys {

namespace detail {
inline std::string Join(std::string_view prefix, int number) {
    std::string key(prefix);
    key += std::to_string(number);
    return key;
}
inline std::string Join(std::string_view prefix, int number, std::string_view name) {
    std::string key = Join(prefix, number);
    key += name;
    return key;
}
inline std::string Join(std::string_view prefix, std::string_view name) {
    std::string key(prefix);
    key += name;
    return key;
}
}  // namespace detail

// ---- Career game -------------------------------------------------------------------------

inline constexpr std::string_view CurrentLevel = "CurrentLevel";    // int, 0..29; readers: 0
inline constexpr std::string_view UnlockedLevel = "UnlockedLevel";  // int, 0..29; readers: 0
inline constexpr std::string_view CurrentBike = "CurrentBike";      // int bike index; speed: 0

// Per-bike stats and upgrade levels (int). Stat readers default to the bike's scene values;
// the level readers default to 1; the race's speed reader defaults to 70.
inline std::string Speed(int bike) { return detail::Join("Speed", bike); }
inline std::string Breaking(int bike) { return detail::Join("Breaking", bike); }
inline std::string Handling(int bike) { return detail::Join("Handling", bike); }
inline std::string Torque(int bike) { return detail::Join("Torque", bike); }
inline std::string SpeedLevel(int bike) { return detail::Join("SpeedLevel", bike); }
inline std::string BreakingLevel(int bike) { return detail::Join("BreakingLevel", bike); }
inline std::string HandlingLevel(int bike) { return detail::Join("HandlingLevel", bike); }
inline std::string TorqueLvel(int bike) { return detail::Join("TorqueLvel", bike); }
// int: 0 = bike locked, other = unlocked; reader default: the bike's scene LockedStatus.
inline std::string LockStatus(int bike) { return detail::Join("LockStatus", bike); }

inline constexpr std::string_view istutorial = "istutorial";  // int, 1 = garage tutorial shown
// int: 0 = rider locked, other = unlocked; reader default: the rider's scene LockStatus.
inline std::string CharacterLock(int rider) { return detail::Join("CharacterLock", rider); }
inline constexpr std::string_view CurrentCharacter = "CurrentCharacter";  // int; reader: 0
inline constexpr std::string_view TotalCoins = "TotalCoins";              // int coin balance
inline constexpr std::string_view FirstInstall = "FirstInstall";      // string "Yes"/"NO"; "Yes"
inline constexpr std::string_view PlayerName = "PlayerName";          // string; profile: "NoName"
inline constexpr std::string_view CurrentAvataar = "CurrentAvataar";  // int avatar; reader: 0
// string: name typed in the "MainMenu" scene; a different key from PlayerName; never read.
inline constexpr std::string_view playername = "playername";
inline constexpr std::string_view FirstInstallGame = "FirstInstallGame";  // int, 1 = notice shown

// ---- "MainMenu" scene and its game scene "Completeplayer" (all int, readers: 0) -----------

inline constexpr std::string_view selectedBike = "selectedBike";
inline constexpr std::string_view selectedEnvironment = "selectedEnvironment";  // 0..2
inline constexpr std::string_view selectedLevel = "selectedLevel";              // 0..4
inline constexpr std::string_view Control = "Control";  // 1 = on-screen buttons, 2 = tilt

// ---- Sound --------------------------------------------------------------------------------

// int, 1 = on. Readers differ on purpose: most default to 1, a few to 0.
inline constexpr std::string_view SoundSetting = "SoundSetting";
inline constexpr std::string_view MusicSetting = "MusicSetting";
inline constexpr std::string_view MasterVolume = "MasterVolume";  // float 0..1; read when present

// ---- Race kit and its front end -----------------------------------------------------------

inline constexpr std::string_view SelectedVehicle = "SelectedVehicle";  // int vehicle index
// int, owned exactly when 1; `name` is a kit vehicle's or track's name. A race reward's
// vehicleUnlock/trackUnlock string is used as a key unchanged and needs no builder.
inline std::string Unlocked(std::string_view name) { return detail::Join(name, "Unlocked"); }
// int, owned when 1: a colour or rim ID bought for one vehicle.
inline std::string BodyColor(int colorId, std::string_view vehicle) {
    return detail::Join("BodyColor", colorId, vehicle);
}
inline std::string VehicleRim(int rimId, std::string_view vehicle) {
    return detail::Join("VehicleRim", rimId, vehicle);
}
// int list index (not ID) of the colour or rim applied to a vehicle; read when present.
inline std::string CurrentBodyColor(std::string_view vehicle) {
    return detail::Join("CurrentBodyColor", vehicle);
}
inline std::string CurrentRim(std::string_view vehicle) {
    return detail::Join("CurrentRim", vehicle);
}
inline constexpr std::string_view GraphicLevel = "GraphicLevel";  // int quality level index
inline constexpr std::string_view MobileControlType = "MobileControlType";  // "Touch"/"Tilt"
inline constexpr std::string_view AutoAcceleration = "AutoAcceleration";    // "True"/"False"
// Written when a kit race is launched; nothing reads them.
inline constexpr std::string_view PlayerVehicle = "PlayerVehicle";  // string resource name
inline constexpr std::string_view RaceType = "RaceType";            // string race type name
inline constexpr std::string_view AiDifficulty = "AiDifficulty";  // "Custom"/"Easy"/"Meduim"/"Hard"
inline constexpr std::string_view Opponents = "Opponents";        // int
inline constexpr std::string_view Laps = "Laps";                  // int
// string: best lap on a scene as shown text; read only when present.
inline std::string BestTime(std::string_view scene) { return detail::Join("BestTime", scene); }
// float: the same best lap in seconds.
inline std::string BestTimeFloat(std::string_view scene) {
    return detail::Join("BestTimeFloat", scene);
}
// float "BestTime" with no scene: read by the checkpoint countdown timer (default 0.0), written
// by nobody. It is the key BestTime("") would build, but a float, not a string.
inline constexpr std::string_view TimeCounterBestTime = "BestTime";

}  // namespace Keys
