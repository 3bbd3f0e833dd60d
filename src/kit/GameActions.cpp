/*
 * Binds the game's named actions to keys and axes in the input model.
 */
#include "kit/GameActions.h"

#include "platform/input/Input.h"

namespace Kestrix::actions {

void Install() {
    using engine::KeyCode;
    // A table that already has entries is kept whole, so repeated calls cannot overwrite it.
    if (engine::Input::actions().size() > 0) return;
    engine::Input::SetActions({
        {kBack, {KeyCode::Escape, KeyCode::PadBack, KeyCode::PadStart}, {}},
        {kNitro, {KeyCode::LeftShift, KeyCode::PadX}, {"Nitro"}},
        {kHandbrake, {KeyCode::Space, KeyCode::PadB}, {"Handbrake"}},
    });
}

}  // namespace Kestrix::actions
