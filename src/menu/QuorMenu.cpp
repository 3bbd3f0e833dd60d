/*
 * Switches the menu between panels by number, hiding the current one before showing the next, and
 * passes ad, analytics and link requests on to their services. Start shows the initial panel and
 * asks for the banner two seconds later.
 */
#include "menu/QuorMenu.h"

#include "platform/device/Application.h"
#include "platform/runtime/SceneObject.h"
#include "services/AnalyticsEventsFirebase.h"
#include "services/ZbAds.h"

namespace {
engine::SceneObject* Panel(const std::vector<engine::Ref<engine::SceneObject>>& panels, int n) {
    if (n < 0 || size_t(n) >= panels.size()) return nullptr;
    return panels[size_t(n)].get();
}
void SendEvent(const std::string& name) {
    if (AnalyticsEventsFirebase* a = AnalyticsEventsFirebase::analyticsEventsFirebase.get())
        a->LogEvent(name);
}
}  // namespace

void QuorMenu::Start() {
    if (engine::SceneObject* p = Panel(GamePanels, CurrentScreen)) p->SetActive(true);
    Invoke(&QuorMenu::loadAd, 2.0f);
}

void QuorMenu::SetScreen(int n) {
    // Only screens 0 and 2 are remembered as places to return to. Going 0, 3, 5 leaves
    // PreviousScreen at 0, so going back from 5 skips 3.
    if (CurrentScreen == 0 || CurrentScreen == 2) PreviousScreen = CurrentScreen;
    if (engine::SceneObject* p = Panel(GamePanels, CurrentScreen)) p->SetActive(false);
    CurrentScreen = n;
    engine::SceneObject* next = Panel(GamePanels, n);
    // CurrentScreen already holds n here, and screen 2 without a panel requests no ad.
    if (!next) return;  // a number past the panels shows nothing
    next->SetActive(true);
    if (n == 2)
        if (ZbAds* ads = ZbAds::_ZbAds.get()) ads->ShowISAds();
}

void QuorMenu::loadAd() {
    if (ZbAds* ads = ZbAds::_ZbAds.get()) ads->ShowBannerAd();
}

void QuorMenu::RateUs() {
    SendEvent("rate_us");
    engine::Application::OpenURL(PlayStoreRateUS);
}

void QuorMenu::OpenGame1() {
    SendEvent("cp_link_1");
    engine::Application::OpenURL(Game1Link);
}

void QuorMenu::OpenGame2() {
    SendEvent("cp_link_2");
    engine::Application::OpenURL(Game2Link);
}
