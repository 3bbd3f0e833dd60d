#pragma once
// Marks the places where the race scenes put nitrous pickups; it has no behaviour.
#include "platform/runtime/Component.h"

class NOSCreaterPoints : public engine::Component {};
