// The career profile: coin labels and operations, the first-run sequence, name and avatar.
#include <gtest/gtest.h>

#include "core/Keys.h"
#include "menu/PlayerProfileHandler.h"
#include "menu/QuorMenu.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "support/FreshGame.h"

using namespace engine;

namespace {

// Fixture for the career profile. What a test puts into the store before Build() decides the
// start: without Keys::FirstInstall the first-run sequence begins, with "NO" the menu goes to its
// first screen and shows the stored profile.
class ProfileTest : public ::testing::Test, protected testsupport::FreshGame {
protected:
    // A menu with seven screens, a profile controller and its labels; not started yet.
    void Build() {
        // The builder runs when LoadNow() loads the scene, so the objects do not exist before
        // that.
        engine.RegisterScene("MainMenuQuor", 1, [this](Scene& s) {
            auto& menuObj = s.CreateObject("Menu");
            auto& switcher = menuObj.AddComponent<QuorMenu>();
            for (int k = 0; k < 7; ++k) {
                auto& panel = menuObj.CreateChild("Screen" + std::to_string(k));
                panel.SetActive(false);
                switcher.GamePanels.emplace_back(&panel);
            }
            // Starts on a screen other than 0, so that the move to screen 0 on later starts can be
            // seen.
            switcher.CurrentScreen = 1;
            auto& obj = s.CreateObject("Profile");
            auto& p = obj.AddComponent<PlayerProfileHandler>();
            p._quorMenu = Ref<QuorMenu>(&switcher);
            auto& profilePanel = obj.CreateChild("ProfilePnl");
            profilePanel.SetActive(false);
            p.ProfilePnl = Ref<SceneObject>(&profilePanel);
            p.NameInput = Ref<ui::InputField>(
                &profilePanel.CreateChild("NameInput").AddComponent<ui::InputField>());
            auto& reward = obj.CreateChild("SignUpRewardPnl");
            reward.SetActive(false);
            p.SignUpRewardPnl = Ref<SceneObject>(&reward);
            // Three labels of each kind, to check that a change reaches the whole list. The texts
            // "x" and "scene" show whether a label has been written at all.
            for (int k = 0; k < 3; ++k) {
                p.CoinsText.emplace_back(
                    &obj.CreateChild("Coins" + std::to_string(k)).AddComponent<ui::Text>("x"));
                p.PlayerNameText.emplace_back(
                    &obj.CreateChild("Name" + std::to_string(k)).AddComponent<ui::Text>("scene"));
            }
            p.TotalAvatarImages.emplace_back(
                &obj.CreateChild("Avatar").AddComponent<ui::Image>("scene-avatar"));
            // Four pictures, so the valid avatar numbers are 0 to 3.
            p.AvatarSprites = {"avatar0", "avatar1", "avatar2", "avatar3"};
        });
        engine.LoadNow("MainMenuQuor");
        // Start-up runs in this frame and has therefore happened when Build() returns. Store
        // values set later no longer reach the profile's cached balance.
        engine.Tick(1.0f / 60);
        profile = engine.Find("Profile")->GetComponent<PlayerProfileHandler>();
        menu = engine.Find("Menu")->GetComponent<QuorMenu>();
    }
    // Copies the texts, so that a whole list of labels can be compared in one check.
    std::vector<std::string> Labels(const std::vector<Ref<ui::Text>>& labels) const {
        std::vector<std::string> out;
        out.reserve(labels.size());
        for (auto& l : labels) out.push_back(l->text);
        return out;
    }

    PlayerProfileHandler* profile = nullptr;
    QuorMenu* menu = nullptr;
};

TEST_F(ProfileTest, FreshInstallOpensTheProfileThenTheRewardOnceAndClaimPaysTwoThousand) {
    LogCapture log;
    Build();
    EXPECT_TRUE(profile->ProfilePnl->activeSelf());
    EXPECT_TRUE(profile->FirstLogIn);
    EXPECT_TRUE(log.Contains("Setting UnlimitedCoins"));
    EXPECT_EQ(Labels(profile->PlayerNameText)[0], "scene");  // untouched until a name is entered
    EXPECT_EQ(Labels(profile->CoinsText), std::vector<std::string>(3, "0"));

    profile->NameInput->SetText("Rin");
    // Stores the name, writes it to all the labels and, the first time in a run, opens the reward
    // panel.
    profile->SetPlayerName();
    EXPECT_EQ(store->GetString(Keys::PlayerName), "Rin");
    EXPECT_EQ(Labels(profile->PlayerNameText), std::vector<std::string>(3, "Rin"));
    EXPECT_TRUE(profile->SignUpRewardPnl->activeSelf());

    // Closed by hand, so that the check below would notice if the second name opened it again.
    profile->SignUpRewardPnl->SetActive(false);
    profile->NameInput->SetText("Rin2");
    profile->SetPlayerName();  // a second entry in the same run does not offer it again
    EXPECT_FALSE(profile->SignUpRewardPnl->activeSelf());

    profile->ClaimReward();
    // The claim is what marks the first run as finished, together with paying the 2000 coins.
    EXPECT_EQ(store->GetString(Keys::FirstInstall), "NO");
    EXPECT_EQ(store->GetInt(Keys::TotalCoins), 2000);
    EXPECT_EQ(profile->TotalCoins, 2000);
    EXPECT_EQ(Labels(profile->CoinsText), std::vector<std::string>(3, "2000"));
}

TEST_F(ProfileTest, LaterStartsGoToScreenZeroAndShowTheStoredProfile) {
    store->SetString(Keys::FirstInstall, "NO");
    store->SetInt(Keys::TotalCoins, 1234567);
    store->SetInt(Keys::CurrentAvataar, 2);
    Build();
    EXPECT_FALSE(profile->ProfilePnl->activeSelf());
    EXPECT_EQ(menu->CurrentScreen, 0);
    EXPECT_TRUE(menu->GamePanels[0]->activeSelf());
    // No name is stored here, so the labels show the fallback instead of the scene's text.
    EXPECT_EQ(Labels(profile->PlayerNameText)[0], "NoName");
    EXPECT_EQ(profile->TotalAvatarImages[0]->sprite, "avatar2");
    EXPECT_EQ(Labels(profile->CoinsText)[0], "1234567");  // career labels: plain decimal
}

TEST_F(ProfileTest, CoinOperationsStoreAndRefreshAndSaturate) {
    store->SetString(Keys::FirstInstall, "NO");
    store->SetInt(Keys::TotalCoins, 300);
    Build();
    profile->DeductCoins(100);
    EXPECT_EQ(store->GetInt(Keys::TotalCoins), 200);
    EXPECT_EQ(Labels(profile->CoinsText)[1], "200");
    store->SetInt(Keys::TotalCoins, 5000);  // written behind the cache's back
    profile->AddCoins(1);
    // 200 + 1, counted from the cached balance; the 5000 in the store is ignored and overwritten.
    EXPECT_EQ(profile->TotalCoins, 201);  // the cache is read once per scene visit
    profile->AddCoins(std::numeric_limits<int32_t>::max());
    // 201 plus the int32 maximum does not fit, so the balance stops at the maximum instead of
    // wrapping round.
    EXPECT_EQ(store->GetInt(Keys::TotalCoins), std::numeric_limits<int32_t>::max());
}

TEST_F(ProfileTest, AvatarChoiceIsStoredAndAnUnknownOneIsRefused) {
    store->SetString(Keys::FirstInstall, "NO");
    Build();
    // 3 is the last valid number in a list of four.
    profile->SetPlayerAvatar(3);
    EXPECT_EQ(store->GetInt(Keys::CurrentAvataar), 3);
    EXPECT_EQ(profile->TotalAvatarImages[0]->sprite, "avatar3");
    LogCapture log;
    profile->SetPlayerAvatar(9);
    profile->SetPlayerAvatar(-1);
    EXPECT_EQ(store->GetInt(Keys::CurrentAvataar), 3);
    EXPECT_EQ(profile->TotalAvatarImages[0]->sprite, "avatar3");
    // Each refused number writes one line and changes neither the store nor the picture.
    EXPECT_EQ(log.Lines().size(), 2u);
}

TEST_F(ProfileTest, AStoredAvatarOutOfRangeShowsTheFirstInsteadOfReadingPastTheList) {
    store->SetString(Keys::FirstInstall, "NO");
    store->SetInt(Keys::CurrentAvataar, 42);
    Build();
    // 42 is past the list of four, so the picture falls back to entry 0.
    EXPECT_EQ(profile->TotalAvatarImages[0]->sprite, "avatar0");
}

}  // namespace
