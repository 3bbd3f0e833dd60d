#pragma once
// The "Back" action (Escape, a pad's Back or Start, a phone's back key), read in one place per
// scene. The scene builder names the buttons that mean "back" on each screen and on each panel
// drawn over it (a modal's close button, the pause panel's resume, a screen's BACK); one press
// presses the top one that can take input now, through the same path as a click. Modals rank
// over screens, so Escape closes what is in front first.
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace engine::ui {
class Button;
}

namespace scenes {

class BackKey : public engine::Component {
public:
    enum Layer : int { kScreen = 0, kPanel = 1, kModal = 2, kTopModal = 3 };

    // The button stands for "back" while it can take input; the highest layer wins, and among
    // equals the one added last.
    void Add(engine::ui::Button& button, int layer);

    void Awake() override;
    void Update() override;

    // What a Back press would press now (null: nothing to go back from). Exposed for tests.
    engine::ui::Button* Target() const;

private:
    struct Entry {
        engine::Ref<engine::ui::Button> button;
        int layer = 0;
    };
    std::vector<Entry> entries_;
};

}  // namespace scenes
