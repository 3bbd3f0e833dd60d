/*
 * At start the stored bike index selects that bike's stored top speed, which is written to the
 * physics controller on the same object. The scene's table, then kDefaultSpeed, supplies the
 * fallback.
 */
#include "career/PlayerSpeedManager.h"

#include <string>

#include "core/Keys.h"
#include "core/StoredNumber.h"
#include "platform/packages/BikePhysicsController.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/store/PreferenceStore.h"

void PlayerSpeedManager::Start() {
    _CarController = engine::Ref<engine::BikePhysicsController>(
        gameObject().GetComponent<engine::BikePhysicsController>());
    CarIndex = core::StoredIndex(Keys::CurrentBike, 0, kMaxStoredBike);
    // The index may be valid for the store yet beyond the table: with three entries, index 3 falls
    // back to 70.
    const int fallback = CarIndex >= 0 && size_t(CarIndex) < bikeSpeeds.size()
                             ? bikeSpeeds[size_t(CarIndex)]
                             : kDefaultSpeed;
    // A top speed of 0 or less would give a race that never ends.
    const int m = core::StoredClamped(Keys::Speed(CarIndex), fallback, kMinSpeed, kMaxSpeed);
    if (engine::BikePhysicsController* bike = _CarController.get()) bike->maxSpeed = float(m);
    engine::Log::Info("Setting Maximum Speed" + std::to_string(m));
}
