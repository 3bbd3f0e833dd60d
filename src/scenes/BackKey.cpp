/*
 * Turns one Back press into one action: the best usable button is pressed, or failing that the
 * first shown screen's step runs. Update polls the key and GoBack does the work, so both routes
 * share one order of preference.
 */
#include "scenes/BackKey.h"

#include "kit/GameActions.h"
#include "platform/input/Input.h"
#include "platform/runtime/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace scenes {

void BackKey::Add(engine::ui::Button& button, int layer) {
    entries_.push_back({engine::Ref<engine::ui::Button>(&button), layer});
}

void BackKey::Awake() { Kestrix::actions::Install(); }

engine::ui::Button* BackKey::Target() const {
    engine::ui::Button* best = nullptr;
    int bestLayer = -1;
    for (const Entry& e : entries_) {
        engine::ui::Button* b = e.button.get();
        // Only a strictly lower layer is skipped, so a later equal replaces the earlier: layers 0,
        // 2, 2, 1 give the third entry.
        if (!b || !b->CanTakeInput() || e.layer < bestLayer) continue;
        best = b;
        bestLayer = e.layer;
    }
    return best;
}

void BackKey::Update() {
    if (engine::Input::GetButtonDown(Kestrix::actions::kBack)) GoBack();
}

bool BackKey::GoBack() {
    if (engine::ui::Button* b = Target()) return b->Press();
    for (const Step& step : steps) {
        const engine::SceneObject* screen = step.screen.get();
        if (!screen || !screen->activeInHierarchy()) continue;
        // A shown screen without a callback still uses up the press, keeping it from screens
        // further down the list.
        if (step.back) step.back();
        return true;
    }
    return false;
}

void LockPicture::LateUpdate() {
    if (auto* image = gameObject().GetComponent<engine::ui::Image>())
        image->setEnabled(gameObject().CompareTag("LOCK"));
}

}  // namespace scenes
