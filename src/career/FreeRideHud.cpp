/*
 * Each frame the ridden bike's speed and nitrous are copied to the read-outs, which keep their
 * last values while there is no ridden bike.
 */
#include "career/FreeRideHud.h"

#include <cmath>
#include <string>

#include "career/MainMenuController.h"
#include "platform/packages/BikePhysicsController.h"
#include "platform/runtime/SceneObject.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

void FreeRideHud::Update() {
    const MainMenuController* c = controller.get();
    const engine::SceneObject* bike = c ? c->RiddenBike() : nullptr;
    const auto* physics = bike ? bike->GetComponent<engine::BikePhysicsController>() : nullptr;
    if (!physics) return;
    if (engine::ui::Text* t = speedText.get()) {
        const float kph = std::abs(physics->currentSpeed);
        // Converting a NaN or an oversized float to int is undefined, so those show 0; 87.9 shows
        // 87.
        t->text = std::to_string(std::isfinite(kph) && kph < 1.0e6f ? int(kph) : 0);
    }
    if (engine::ui::Slider* g = nitrousGauge.get()) g->SetValue(physics->nitrous);
}
