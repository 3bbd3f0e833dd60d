#pragma once
// The game's actions ("Back", "Nitro", ...) and what triggers each: keys (a pad's buttons and a
// device's back key arrive as keys) and analog axes that backends report under a name. The game
// owns the table and installs it (Input::SetActions); the model only reads it, so an action the
// game declares reads as released (0) until something presses it, with every backend.
#include <string>
#include <vector>

#include "platform/input/KeyCode.h"

namespace engine {

struct InputAction {
    std::string name;
    std::vector<KeyCode> keys;        // any one held presses the action
    std::vector<std::string> analog;  // reported axes, -1..1; the largest wins over the keys
};

}  // namespace engine
