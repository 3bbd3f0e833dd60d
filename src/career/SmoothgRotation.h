#pragma once
// Lets the player turn a shown model by dragging across the screen (5 pixels a degree) and eases
// it back to its viewing angle of 99 degrees when let go, unless it rests between 90 and 102.
#include "platform/runtime/Component.h"

class SmoothgRotation : public engine::Component {
public:
    bool pressed = false;
    float startpoint = 0.0f;
    float currentPoint = 0.0f;
    float totaldistance = 0.0f;

    void Update() override;
    void OnDisable() override;
};
