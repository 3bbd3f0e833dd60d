#pragma once
// The kit's player-input component: reads the player's controls into the racer's driving
// controller. Switched off and on for the hand-over between player and computer driving.
#include "platform/runtime/Component.h"

namespace Kestrix {

class PlayerControl : public engine::Component {
public:
    bool autoAcceleration = false;
};

}  // namespace Kestrix
