/*
 * Runs one rewarded-ad request from the button press to the answer. ShowRewardedAd locks the
 * button, and the answer comes back through the events subscribed in Awake. A completed ad pays
 * the coins and frees the button at once, while a skipped or failed one shows a message and frees
 * it when OffBanner runs.
 */
#include "menu/StoreManager.h"

#include "menu/PlayerProfileHandler.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "services/ZbAds.h"

void StoreManager::Awake() {
    if (!_storeManager) _storeManager = this;
    // A second instance stops before subscribing; otherwise one completed ad would be paid once
    // per instance.
    if (_storeManager.get() != this) return;
    constexpr int rank = int(AdRewardReceiver::Store);
    AdRewardEvents::completed.Subscribe(
        *this, [this] { GiveReward(); }, rank);
    AdRewardEvents::skipped.Subscribe(
        *this, [this] { RewardedAdSkipped(); }, rank);
    AdRewardEvents::failed.Subscribe(
        *this, [this] { FailTowShowReward(); }, rank);
}

void StoreManager::ShowRewardedAd() {
    // Locked before the request goes out, so that an answer arriving during the call can still
    // unlock it.
    SetButtonInteractable(false);
    if (ZbAds::_ZbAds) {
        ZbAds::_ZbAds->ShowRewardedAd();
    } else {
        // Nobody would ever answer, and the button would stay locked for good.
        engine::Log::Warning("STORE: no ad controller is running; treating the request as failed");
        FailTowShowReward();
    }
}

void StoreManager::GiveReward() {
    if (playerProfileHandler) playerProfileHandler->AddCoins(kRewardCoins);
    else engine::Log::Error("STORE: no player profile to pay the rewarded ad's 200 coins into");
    // Runs even when there was no profile to pay, so the button does not stay locked.
    SetButtonInteractable(true);
}

void StoreManager::RewardedAdSkipped() { SetBannerInfotext("Rewarded Ad Skipped"); }

void StoreManager::FailTowShowReward() { SetBannerInfotext("Unable to load Ad"); }

void StoreManager::SetBannerInfotext(const std::string& infotext) {
    if (BannerText) {
        BannerText->SetActive(true);
        engine::SceneObject* first = BannerText->child(0);
        // The text is optional: a banner without a first child, or whose child has no text
        // component, still appears and is still hidden on time.
        engine::ui::Text* text = first ? first->GetComponent<engine::ui::Text>() : nullptr;
        if (text) text->text = infotext;
        else engine::Log::Warning("STORE: the banner's first child has no text; message not shown");
    }
    // Scheduled even without a banner: it is also what frees the button again.
    Invoke(&StoreManager::OffBanner, kBannerSeconds);
}

void StoreManager::OffBanner() {
    if (BannerText) BannerText->SetActive(false);
    SetButtonInteractable(true);
}

void StoreManager::SetButtonInteractable(bool on) {
    if (DoubleRewardButton) DoubleRewardButton->interactable = on;
}
