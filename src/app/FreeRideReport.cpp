/*
 * Sums up a free ride in one line of text from the components on the ridden bike. It reads the
 * live scene, so it has to be called while the engine still holds it. A scene without a
 * MainMenuController gives no text, which lets a caller ask after any run.
 */
#include "app/FreeRideReport.h"

#include <cstdio>

#include "career/FreeRideAutopilot.h"
#include "career/FreeRideOdometer.h"
#include "career/MainMenuController.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/SceneObject.h"

namespace app {

namespace {
// Below this the bike has dropped off the level's ground.
constexpr float kFellBelow = -2.0f;
}  // namespace

std::optional<std::string> FreeRideReportText() {
    const auto* controller = engine::Engine::Current().FindObjectOfType<MainMenuController>();
    if (!controller) return std::nullopt;
    // Null when the level shows no bike; that is reported as a line of its own, since the scene is
    // still a free ride.
    const engine::SceneObject* bike = controller->RiddenBike();
    char line[256];
    if (!bike) {
        std::snprintf(line, sizeof line, "Free ride: level %d shows no bike\n",
                      controller->level + 1);
        return std::string(line);
    }
    const auto* odometer = bike->GetComponent<FreeRideOdometer>();
    const auto* pilot = bike->GetComponent<FreeRideAutopilot>();
    // A bike without an odometer or autopilot is reported with zeros. Levels count from 0 inside,
    // so level 0 prints as 1. The ending follows the count: "1 loop", but "0 loops".
    std::snprintf(line, sizeof line,
                  "Free ride: level %d, %s: %.0f m in %.1f s, %d loop%s, top speed %.0f km/h, %s\n",
                  controller->level + 1, bike->name().c_str(), odometer ? odometer->distance : 0.0,
                  odometer ? odometer->seconds : 0.0, pilot ? pilot->laps() : 0,
                  pilot && pilot->laps() == 1 ? "" : "s",
                  odometer ? double(odometer->topSpeed) : 0.0,
                  odometer && odometer->lowest < kFellBelow ? "fell off the level"
                                                            : "on the ground throughout");
    return std::string(line);
}

}  // namespace app
