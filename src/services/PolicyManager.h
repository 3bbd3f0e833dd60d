#pragma once
// The first scene's controller: a moment of empty screen, the splash picture, then the career
// menu (build scene 1) loading in the background. On a first run the privacy notice comes
// between splash and menu, and the menu loads only once the player accepts it; the acceptance
// is what is remembered, so a player who quits at the notice sees it again next time.
#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace engine {
class SceneObject;
}

class PolicyManager : public engine::Component {
public:
    static constexpr float kBlankSeconds = 1.0f;
    static constexpr float kSplashSeconds = 5.0f;
    static constexpr int kMenuBuildIndex = 1;

    engine::Ref<engine::SceneObject> PrivacyCanvus;
    engine::Ref<engine::SceneObject> LoadingCanvus;  // optional
    std::string PrivacyAddress;
    engine::Ref<engine::SceneObject> SplashScreen;

    void Start() override;

    void loadSplash();
    void StartLoading();
    // Opens the privacy policy; the notice stays.
    void VisiteSiteButton();
    void AcceptButton();
    // The player skipped the wait (a click, a key, a touch): what comes after the blank screen
    // and the splash comes now. At the notice, or once loading, it changes nothing.
    void Skip();

    bool loadingStarted() const { return loading_; }

private:
    void LoadMenu();
    bool loading_ = false;
};
