/*
 * Counts updates against a steady clock and, once the refresh interval has passed, turns the count
 * into a rounded rate, shows it and starts a new count.
 */
#include "kit/FrameCounter.h"

#include <chrono>
#include <cmath>
#include <string>

#include "platform/runtime/SceneObject.h"
#include "platform/ui/Text.h"

namespace Kestrix {

void FrameCounter::Awake() {
    if (!label)
        label = engine::Ref<engine::ui::Text>(gameObject().GetComponent<engine::ui::Text>());
}

double FrameCounter::SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void FrameCounter::Update() {
    // A paused or slowed game still shows real frames: the clock is the wall's.
    const double now = clock ? clock() : SteadySeconds();
    // The first update only marks the start; counting it would add a frame with no elapsed time
    // behind it.
    if (since_ < 0.0) {
        since_ = now;
        return;
    }
    ++frames_;
    const double elapsed = now - since_;
    if (elapsed < double(refreshInterval)) return;
    // 31 frames in 0.51 s give 60.78, shown as 61.
    fps = int(std::lround(double(frames_) / elapsed));
    frames_ = 0;
    since_ = now;
    if (engine::ui::Text* t = label.get()) t->text = std::to_string(fps) + " FPS";
}

}  // namespace Kestrix
