#include "kit/FrameCounter.h"

#include <cmath>
#include <string>

#include "platform/runtime/GameTime.h"
#include "platform/runtime/SceneObject.h"
#include "platform/ui/Text.h"

namespace Kestrix {

void FrameCounter::Awake() {
    if (!label)
        label = engine::Ref<engine::ui::Text>(gameObject().GetComponent<engine::ui::Text>());
}

void FrameCounter::Update() {
    ++frames_;
    elapsed_ +=
        engine::Time::unscaledDeltaTime();  // a paused or slowed game still shows real frames
    if (elapsed_ < refreshInterval) return;
    fps = int(std::lround(float(frames_) / elapsed_));
    frames_ = 0;
    elapsed_ = 0.0f;
    if (engine::ui::Text* t = label.get()) t->text = std::to_string(fps) + " FPS";
}

}  // namespace Kestrix
