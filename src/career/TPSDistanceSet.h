#pragma once
// Sets the chase camera's distance and height for the race scene when it starts, and the level
// controller's target distance that nitrous boosts move and the camera eases toward.
#include "platform/runtime/Component.h"

class TPSDistanceSet : public engine::Component {
public:
    float CamDistance = 6.0f;  // scene value
    float CamHight = 2.0f;     // scene value

    void Start() override;
};
