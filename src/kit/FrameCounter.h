#pragma once
// The kit's frame-rate read-out: frames per second of real time, refreshed twice a second.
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

    void Awake() override;
    void Update() override;

private:
    int frames_ = 0;
    float elapsed_ = 0.0f;
};

}  // namespace Kestrix
