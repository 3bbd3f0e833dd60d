#pragma once
// Small components of the front-end scenes' screens. BackKey: the back key (Escape, a device's
// back button) of a scene, read in this one place: the first screen in the list that is shown
// runs its way back, so the key always leaves the screen on top, the way its BACK button does.
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace engine {
class SceneObject;
}

namespace scenes {

class BackKey : public engine::Component {
public:
    struct Step {
        engine::Ref<engine::SceneObject> screen;
        std::function<void()> back;
    };
    // Topmost screens first.
    std::vector<Step> steps;

    void Update() override;
    // What the key does now (also for tests): runs the first shown screen's way back; false
    // when no listed screen is shown.
    bool GoBack();
};

// Runs a callback each time the object it sits on is shown (a screen that sets itself up).
class WhenShown : public engine::Component {
public:
    std::function<void()> onShown;
    void OnEnable() override {
        if (onShown) onShown();
    }
};

// A lock picture whose tag ("LOCK" or "UNLOCK") holds the lock state: its padlock is drawn
// only while the tag says locked.
class LockPicture : public engine::Component {
public:
    void LateUpdate() override;
};

}  // namespace scenes
