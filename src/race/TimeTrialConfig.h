#pragma once
// The time trial's flying start, on the player's racer: the racer is brought to the start line
// (by the computer, "Auto Drive...", or by the player) and the clock starts when it first
// crosses the finish line, with "GO!" instead of a countdown. The component removes itself a
// second after the start.
#include "platform/runtime/Component.h"

namespace Kestrix {

class TimeTrialConfig : public engine::Component {
public:
    bool runningRoutine = false;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Sequence FlyingStart();
};

}  // namespace Kestrix
