#include "kit/GameActions.h"

#include "platform/input/Input.h"

namespace Kestrix::actions {

void Install() {
    using engine::KeyCode;
    if (engine::Input::actions().size() > 0) return;
    engine::Input::SetActions({
        {kBack, {KeyCode::Escape}, {}},
        {kNitro, {KeyCode::LeftShift}, {"Nitro"}},
        {kHandbrake, {KeyCode::Space}, {"Handbrake"}},
    });
}

}  // namespace Kestrix::actions
