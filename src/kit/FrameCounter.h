#pragma once
// The kit's frame-rate read-out: frames per second of wall-clock time, refreshed twice a
// second. Wall clock, not the game's unscaled time: a capture run steps game time by a fixed
// 1/60 s whatever the frame really took, and the read-out must show what the machine does.
#include <functional>

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace engine::ui {
class Text;
}

namespace Kestrix {

class FrameCounter : public engine::Component {
public:
    // Whether scenes show the read-out at all (the app sets it for --benchmark).
    static inline bool shown = false;

    engine::Ref<engine::ui::Text> label;  // the label on this object when left empty
    float refreshInterval = 0.5f;
    int fps = 0;  // last value shown
    // Seconds on a steady clock; tests put a clock of their own here.
    std::function<double()> clock = SteadySeconds;
    static double SteadySeconds();

    void Awake() override;
    void Update() override;

private:
    int frames_ = 0;
    double since_ = -1.0;  // when the counted frames began; negative before the first frame
};

}  // namespace Kestrix
