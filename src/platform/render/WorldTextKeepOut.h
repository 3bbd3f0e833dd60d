#pragma once
// A mark on a HUD box (a UI element with a RectTransform on a screen canvas): world texts, the
// racers' floating names, keep off its rectangle while it is shown.
#include "platform/runtime/Component.h"

namespace engine {

class WorldTextKeepOut : public Component {};

}  // namespace engine
