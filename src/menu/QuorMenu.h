#pragma once
// The career menu's screen switcher: one panel shown at a time, the screen to go back to, the
// menu's banner and interstitial requests, and the rating and promoted-game links.
#include <string>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace engine {
class SceneObject;
}

class QuorMenu : public engine::Component {
public:
    std::vector<engine::Ref<engine::SceneObject>> GamePanels;
    int32_t CurrentScreen = 0;
    int32_t PreviousScreen = 0;
    std::string PlayStoreRateUS;
    std::string Game1Link;
    std::string Game2Link;

    void Start() override;

    void SetScreen(int n);
    void OpenPreviousScreenScreen() { SetScreen(PreviousScreen); }
    void loadAd();
    void RateUs();
    void OpenGame1();
    void OpenGame2();
};
