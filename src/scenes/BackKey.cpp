#include "scenes/BackKey.h"

#include "platform/input/Input.h"
#include "platform/runtime/SceneObject.h"
#include "platform/ui/Image.h"

namespace scenes {

void BackKey::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) GoBack();
}

bool BackKey::GoBack() {
    for (const Step& step : steps) {
        const engine::SceneObject* screen = step.screen.get();
        if (!screen || !screen->activeInHierarchy()) continue;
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
