#include "scenes/SplashSkip.h"

#include <algorithm>

#include "platform/input/Input.h"
#include "platform/runtime/SceneObject.h"
#include "services/PolicyManager.h"

namespace scenes {

void SplashSkip::Update() {
    using engine::Input;
    const auto& touches = Input::touches();
    const bool touched = std::any_of(touches.begin(), touches.end(), [](const engine::Touch& t) {
        return t.phase == engine::TouchPhase::Began;
    });
    if (!Input::anyKeyDown() && !touched) return;  // pointer buttons count as keys
    if (auto* policy = gameObject().GetComponent<PolicyManager>()) policy->Skip();
}

}  // namespace scenes
