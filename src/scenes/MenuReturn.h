#pragma once
// Where the career menu opens when a race is left for it: a race's MENU buttons ask for the
// level map (the race was started from it), and the menu, once its profile has chosen the start
// screen, moves on to the screen asked for. The request lives in memory only and is used once.
#include <optional>

#include "platform/runtime/Component.h"

namespace scenes {

void RequestMenuScreen(int screen);
std::optional<int> TakeMenuScreen();

// Sits in the career menu after the profile controller; at start it opens the requested
// screen, when the profile went to the start screen (a known player).
class OpenRequestedScreen : public engine::Component {
public:
    void Start() override;
};

}  // namespace scenes
