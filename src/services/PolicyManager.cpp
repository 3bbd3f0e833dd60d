/*
 * Runs the start-up as a chain of delayed calls: Start schedules loadSplash after 1 second, and
 * that schedules StartLoading 5 seconds later, so the choice between menu and notice falls about 6
 * seconds in. Skip takes the same path early, and AcceptButton continues it from the notice. Both
 * routes to the menu end in LoadMenu, where loading_ lets only one load begin.
 */
#include "services/PolicyManager.h"

#include "core/Keys.h"
#include "platform/device/Application.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/store/PreferenceStore.h"

using engine::Prefs;

namespace {
void Show(const engine::Ref<engine::SceneObject>& obj, bool on) {
    if (engine::SceneObject* o = obj.get()) o->SetActive(on);
}
}  // namespace

void PolicyManager::Start() { Invoke(&PolicyManager::loadSplash, kBlankSeconds); }

void PolicyManager::loadSplash() {
    Show(SplashScreen, true);
    Invoke(&PolicyManager::StartLoading, kSplashSeconds);
}

void PolicyManager::StartLoading() {
    if (Prefs::GetInt(Keys::FirstInstallGame, 0) != 0) {
        Show(LoadingCanvus, true);
        LoadMenu();
        return;
    }
    // Remembered on acceptance, not here: quitting at the notice must not count as accepting.
    Show(PrivacyCanvus, true);
    Show(SplashScreen, false);
}

void PolicyManager::Skip() {
    if (loading_) return;
    if (!IsInvoking(&PolicyManager::loadSplash) && !IsInvoking(&PolicyManager::StartLoading))
        return;  // the notice is up: only its buttons lead on
    // A timer left pending would run its step again after the skip, for example putting the splash
    // back over the notice.
    CancelInvoke(&PolicyManager::loadSplash);
    CancelInvoke(&PolicyManager::StartLoading);
    // A skip during the blank second comes before loadSplash has run, so the splash is shown here.
    Show(SplashScreen, true);
    StartLoading();
}

void PolicyManager::VisiteSiteButton() { engine::Application::OpenURL(PrivacyAddress); }

void PolicyManager::AcceptButton() {
    Prefs::SetInt(Keys::FirstInstallGame, 1);
    Show(SplashScreen, true);
    Show(PrivacyCanvus, false);
    Show(LoadingCanvus, true);
    LoadMenu();
}

void PolicyManager::LoadMenu() {
    if (loading_) return;  // a second press must not start the load over
    const engine::SceneInfo* menu = engine::Engine::Current().FindScene(kMenuBuildIndex);
    if (!menu) {
        engine::Log::Error("POLICY: no scene has build index " + std::to_string(kMenuBuildIndex) +
                           "; the menu cannot be loaded");
        return;
    }
    // Set only once the scene is found, so a failed lookup does not block a later attempt.
    loading_ = true;
    engine::SceneManager::LoadSceneAsync(menu->name);
}
