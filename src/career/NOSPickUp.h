#pragma once
// A nitrous pickup: the player's bike touching it gets NOSAmount added to its reserve; the
// pickup hides and comes back 10 seconds of game time later.
#include "platform/runtime/Component.h"

class NOSPickUp : public engine::Component {
public:
    static constexpr float kReturnDelay = 10.0f;

    float NOSAmount = 20.0f;

    void OnTriggerEnter(engine::Collider& other) override;
    // Shows the pickup again (scheduled by name after a pickup).
    void ActiveObjecct();
};
