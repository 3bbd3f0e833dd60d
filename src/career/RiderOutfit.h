#pragma once
// Dresses the rider on the player's bike as the rider chosen in the menu: the suit and helmet
// colours of that rider, on the rider's renderer (material 0 the suit, 1 the helmet, the layout
// the racers' looks use, so a look put on later keeps the colours). The choice is the one
// CharacterScript read on the same object (or the stored "CurrentCharacter" without one); a choice
// outside the list falls back to the first rider with a warning, so a bad stored value never reads
// past the list.
#include <string>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"

namespace engine {
class Renderer;
}

class RiderOutfit : public engine::Component {
public:
    struct Look {
        std::string name;
        engine::Vec3 suit{1.0f};
        engine::Vec3 helmet{1.0f};
    };

    std::vector<Look> looks;
    engine::Ref<engine::Renderer> rider;

    void Start() override;

    // The look worn, once started (-1 before, or with no looks at all).
    int worn() const { return worn_; }

private:
    int worn_ = -1;
};
