#include "career/VpcSpeedSet.h"

#include <cmath>
#include <string>

#include "platform/packages/BikePhysicsController.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/SceneObject.h"
#include "platform/ui/Text.h"

void VpcSpeedSet::Start() {
    Speedtext = engine::Ref<engine::ui::Text>(gameObject().GetComponent<engine::ui::Text>());
}

void VpcSpeedSet::FixedUpdate() {
    engine::BikePhysicsController* bike = _vpc.get();
    if (!bike) {
        _vpc = engine::Ref<engine::BikePhysicsController>(
            engine::Engine::Current().FindObjectOfType<engine::BikePhysicsController>());
        return;  // the read-out starts on the next step
    }
    const float speed = bike->currentSpeed;
    // Truncated toward zero; a speed no integer can hold shows the last value.
    if (std::isfinite(speed) && std::abs(speed) < 2.0e9f) N = int32_t(std::trunc(speed));
    if (engine::ui::Text* t = Speedtext.get()) t->text = std::to_string(N);
}
