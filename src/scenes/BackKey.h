#pragma once
// Small components of the front-end scenes' screens.
//
// BackKey: the "Back" action (Escape, a pad's Back or Start, a phone's back key) of a scene, read
// in this one place. A scene names what "back" means in one of two ways:
//  - buttons, each on a layer: the press goes to the top one that can take input now, through
//    the same path as a click (a modal's close button, the pause panel's RESUME, a screen's
//    BACK); modals rank over screens, so Back closes what is in front first;
//  - steps, topmost screens first: the first shown screen runs its way back.
// Buttons are asked first.
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace engine {
class SceneObject;
namespace ui {
class Button;
}
}  // namespace engine

namespace scenes {

class BackKey : public engine::Component {
public:
    enum Layer : int { kScreen = 0, kPanel = 1, kModal = 2, kTopModal = 3 };

    struct Step {
        engine::Ref<engine::SceneObject> screen;
        std::function<void()> back;
    };
    // Topmost screens first.
    std::vector<Step> steps;

    // The button stands for "back" while it can take input; the highest layer wins, and among
    // equals the one added last.
    void Add(engine::ui::Button& button, int layer);

    void Awake() override;
    void Update() override;
    // What the key does now (also for tests): presses the top button, else runs the first shown
    // screen's way back; false when there is nothing to go back from.
    bool GoBack();
    // The button a Back press would press now (null: none). Exposed for tests.
    engine::ui::Button* Target() const;

private:
    struct Entry {
        engine::Ref<engine::ui::Button> button;
        int layer = 0;
    };
    std::vector<Entry> entries_;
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
