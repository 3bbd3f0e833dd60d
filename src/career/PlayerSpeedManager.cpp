#include "career/PlayerSpeedManager.h"

#include <string>

#include "core/Keys.h"
#include "platform/packages/BikePhysicsController.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/store/PreferenceStore.h"

void PlayerSpeedManager::Start() {
    _CarController = engine::Ref<engine::BikePhysicsController>(
        gameObject().GetComponent<engine::BikePhysicsController>());
    CarIndex = engine::Prefs::GetInt(Keys::CurrentBike, 0);
    const int fallback = CarIndex >= 0 && size_t(CarIndex) < bikeSpeeds.size()
                             ? bikeSpeeds[size_t(CarIndex)]
                             : kDefaultSpeed;
    const int m = engine::Prefs::GetInt(Keys::Speed(CarIndex), fallback);
    if (engine::BikePhysicsController* bike = _CarController.get()) bike->maxSpeed = float(m);
    engine::Log::Info("Setting Maximum Speed" + std::to_string(m));
}
