#pragma once
// The HUD's speed read-out of the player's bike, refreshed every physics step.
#include <cstdint>

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace engine {
class BikePhysicsController;
namespace ui {
class Text;
}
}  // namespace engine

class VpcSpeedSet : public engine::Component {
public:
    engine::Ref<engine::ui::Text> Speedtext;
    engine::Ref<engine::BikePhysicsController> _vpc;  // found at run time
    int32_t N = 0;

    void Start() override;
    void FixedUpdate() override;
};
