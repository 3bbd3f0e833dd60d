#pragma once
// Lets the player skip the first scene's wait: a key, a click or a touch goes on to what comes
// after the splash (the privacy notice on a first run, else the menu loading). Sits beside the
// policy controller.
#include "platform/runtime/Component.h"

namespace scenes {

class SplashSkip : public engine::Component {
public:
    void Update() override;
};

}  // namespace scenes
