// The key catalogue: composite keys are plain concatenation, texts are the stored data's own.
#include "core/Keys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Pins the exact text of the preference keys, because a key changed by one character no longer
// finds the value stored under it. One test compares built composite keys with literals, the other
// checks the spelling and uniqueness of the fixed keys. Neither opens a store.
struct BuiltKey {
    // Owned, so the row stays valid after the builder call that filled it has returned.
    std::string built;
    std::string_view expected;
};

TEST(KeysTest, CompositeKeysArePlainConcatenation) {
    // The rows include the edges of joining without a separator: a negative index keeps its sign,
    // outer spaces in a name survive, and Unlocked puts the name first, so an empty name leaves
    // the bare suffix.
    const std::vector<BuiltKey> cases = {
        {Keys::Speed(3), "Speed3"},
        {Keys::Speed(0), "Speed0"},
        {Keys::Breaking(4), "Breaking4"},
        {Keys::Handling(10), "Handling10"},
        {Keys::Torque(2), "Torque2"},
        {Keys::SpeedLevel(1), "SpeedLevel1"},
        {Keys::BreakingLevel(1), "BreakingLevel1"},
        {Keys::HandlingLevel(2), "HandlingLevel2"},
        {Keys::TorqueLvel(3), "TorqueLvel3"},
        {Keys::LockStatus(4), "LockStatus4"},
        {Keys::CharacterLock(2), "CharacterLock2"},
        {Keys::Speed(-1), "Speed-1"},
        {Keys::BodyColor(2, "Street"), "BodyColor2Street"},
        {Keys::BodyColor(12, "0"), "BodyColor120"},
        {Keys::BodyColor(1, "20"), "BodyColor120"},  // the same key, by construction
        {Keys::VehicleRim(0, "Dirt King 2"), "VehicleRim0Dirt King 2"},
        {Keys::CurrentBodyColor("Street"), "CurrentBodyColorStreet"},
        {Keys::CurrentRim(" Rally "), "CurrentRim Rally "},
        {Keys::Unlocked("Desert Loop"), "Desert LoopUnlocked"},
        {Keys::Unlocked(""), "Unlocked"},
        {Keys::BestTime("GamePlay2"), "BestTimeGamePlay2"},
        {Keys::BestTimeFloat("Night City"), "BestTimeFloatNight City"},
    };
    for (const BuiltKey& c : cases) EXPECT_EQ(c.built, c.expected);
}

TEST(KeysTest, FixedKeysKeepTheirStoredSpellingAndAreDistinct) {
    const std::vector<std::string_view> fixed = {
        Keys::CurrentLevel,        Keys::UnlockedLevel,    Keys::CurrentBike,
        Keys::istutorial,          Keys::CurrentCharacter, Keys::TotalCoins,
        Keys::FirstInstall,        Keys::PlayerName,       Keys::CurrentAvataar,
        Keys::playername,          Keys::FirstInstallGame, Keys::selectedBike,
        Keys::selectedEnvironment, Keys::selectedLevel,    Keys::Control,
        Keys::SoundSetting,        Keys::MusicSetting,     Keys::MasterVolume,
        Keys::SelectedVehicle,     Keys::GraphicLevel,     Keys::MobileControlType,
        Keys::AutoAcceleration,    Keys::PlayerVehicle,    Keys::RaceType,
        Keys::AiDifficulty,        Keys::Opponents,        Keys::Laps,
        Keys::TimeCounterBestTime,
    };
    // A set drops equal texts: one repeated pair among the 28 keys would leave 27 and fail. A
    // fixed key missing from the list goes unchecked.
    EXPECT_EQ(std::set<std::string_view>(fixed.begin(), fixed.end()).size(), fixed.size());
    // The spellings that look wrong are the ones the stored data uses.
    EXPECT_EQ(Keys::CurrentAvataar, "CurrentAvataar");
    EXPECT_EQ(Keys::istutorial, "istutorial");
    EXPECT_EQ(Keys::playername, "playername");
    EXPECT_NE(Keys::playername, Keys::PlayerName);
    EXPECT_EQ(Keys::TimeCounterBestTime, "BestTime");
    // An empty name leaves the bare prefix, so BestTime("") and the fixed key address the same
    // stored entry.
    EXPECT_EQ(Keys::TimeCounterBestTime, Keys::BestTime(""));
}

}  // namespace
