/*
 * Holds the player's name, avatar number and coin balance in members, writes changes to the
 * preference store, and copies them to the scene's labels and images. Start has to run before any
 * coin call, because it loads the balance that those calls change and store. A first run goes from
 * the profile panel through SetPlayerName to the reward panel, and is over once ClaimReward
 * commits.
 */
#include "menu/PlayerProfileHandler.h"

#include "core/Keys.h"
#include "core/NumberFormat.h"
#include "core/Saturating.h"
#include "menu/QuorMenu.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

using engine::Log;
using engine::Prefs;

// A missing key also reads as "Yes", so each start opens the profile panel again until ClaimReward
// has stored "NO".
void PlayerProfileHandler::Start() {
    if (Prefs::GetString(Keys::FirstInstall, "Yes") == "Yes") {
        OpenProfile(true);
        FirstLogIn = true;
    } else {
        if (QuorMenu* menu = _quorMenu.get()) menu->SetScreen(0);
        GetPlayerName();
    }
    Log::Info("Setting UnlimitedCoins");
    TotalCoins = Prefs::GetInt(Keys::TotalCoins, 0);
    ResetCoins();
}

void PlayerProfileHandler::GetPlayerName() {
    PlayerName = Prefs::GetString(Keys::PlayerName, "NoName");
    CurrentAvataar = Prefs::GetInt(Keys::CurrentAvataar, 0);
    for (auto& label : PlayerNameText)
        if (auto* t = label.get()) t->text = PlayerName;
    ShowAvatar();
}

// Without an input field the current name is kept and stored again. Clearing FirstLogIn keeps a
// later rename from bringing up the reward panel.
void PlayerProfileHandler::SetPlayerName() {
    if (auto* field = NameInput.get()) PlayerName = field->text();
    for (auto& label : PlayerNameText)
        if (auto* t = label.get()) t->text = PlayerName;
    Prefs::SetString(Keys::PlayerName, PlayerName);
    if (FirstLogIn) {
        FirstLogIn = false;
        if (auto* panel = SignUpRewardPnl.get()) panel->SetActive(true);
    }
}

void PlayerProfileHandler::SetPlayerAvatar(int _currentavatar) {
    if (_currentavatar < 0 || size_t(_currentavatar) >= AvatarSprites.size()) {
        Log::Warning("PROFILE: no avatar number " + std::to_string(_currentavatar) +
                     "; keeping avatar " + std::to_string(CurrentAvataar));
        return;
    }
    CurrentAvataar = _currentavatar;
    Prefs::SetInt(Keys::CurrentAvataar, CurrentAvataar);
    ShowAvatar();
}

// With five sprites, a stored 7 is drawn as sprite 0, while CurrentAvataar and the store keep the
// 7. An empty list returns before front(), which needs at least one element.
void PlayerProfileHandler::ShowAvatar() {
    if (CurrentAvataar < 0 || size_t(CurrentAvataar) >= AvatarSprites.size()) {
        if (!AvatarSprites.empty())
            Log::Warning("PROFILE: stored avatar " + std::to_string(CurrentAvataar) +
                         " does not exist; showing avatar 0");
        if (AvatarSprites.empty()) return;
        for (auto& img : TotalAvatarImages)
            if (auto* i = img.get()) i->sprite = AvatarSprites.front();
        return;
    }
    for (auto& img : TotalAvatarImages)
        if (auto* i = img.get()) i->sprite = AvatarSprites[size_t(CurrentAvataar)];
}

void PlayerProfileHandler::OpenProfile(bool active) {
    if (auto* p = ProfilePnl.get()) p->SetActive(active);
}

void PlayerProfileHandler::OpenAvatarPnl(bool active) {
    if (auto* p = AvatarChoosePnl.get()) p->SetActive(active);
}

void PlayerProfileHandler::ResetCoins() {
    for (auto& label : CoinsText)
        if (auto* t = label.get()) t->text = core::FormatPlain(TotalCoins);
}

void PlayerProfileHandler::AddCoins(int32_t amount) {
    TotalCoins = core::SaturatingAdd(TotalCoins, amount);
    Prefs::SetInt(Keys::TotalCoins, TotalCoins);
    ResetCoins();
}

// The balance is not compared with the amount here, so a caller has to check first that the coins
// cover it.
void PlayerProfileHandler::DeductCoins(int32_t amount) {
    TotalCoins = core::SaturatingSub(TotalCoins, amount);
    Prefs::SetInt(Keys::TotalCoins, TotalCoins);
    ResetCoins();
}

void PlayerProfileHandler::ClaimReward() {
    // One write group: the reward is never lost (marked claimed, coins not stored) nor paid
    // twice (coins stored, not marked claimed).
    const int32_t before = TotalCoins;
    // The write inside AddCoins happens while this group is open, so one Commit covers both keys.
    auto group = Prefs::BeginGroup();
    Prefs::SetString(Keys::FirstInstall, "NO");
    AddCoins(2000);
    // AddCoins has already raised the member and the labels, for example from 300 to 2300, so a
    // failed commit puts both back to 300.
    if (!group.Commit()) {
        Log::Error("PROFILE: the sign-up reward could not be saved; it is still to be claimed");
        TotalCoins = before;
        ResetCoins();
    }
}
