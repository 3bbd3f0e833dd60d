#pragma once
// The simpler first-scene controller: shows the splash for a fixed time, then loads build
// scene 1 directly (no privacy notice). The first scene keeps it switched off beside the
// PolicyManager, for builds that ship without the notice.
#include "platform/runtime/Component.h"

class SplashScreen : public engine::Component {
public:
    static constexpr float kSplashSeconds = 4.0f;
    static constexpr int kMenuBuildIndex = 1;

    void Start() override;
    void LoadGameScene();
};
