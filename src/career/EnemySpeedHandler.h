#pragma once
// Gives an opponent a random top speed from its career level's range when it starts.
#include <optional>

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace Kestrix {
class Car_Controller;
}

class EnemySpeedHandler : public engine::Component {
public:
    // A level's row: a real number with both bounds included, or an integer from the lower
    // bound up to the upper one excluded.
    struct SpeedRange {
        bool integer = false;
        float lower = 0.0f;
        float upper = 0.0f;
    };
    // The row of a career level; none for level 19 and outside 0..29.
    static std::optional<SpeedRange> RangeForLevel(int level);

    engine::Ref<Kestrix::Car_Controller> _carController;

    void Start() override;
    void SpeedSeup();
};
