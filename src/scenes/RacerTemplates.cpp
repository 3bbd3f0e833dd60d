#include "scenes/RacerTemplates.h"

#include <array>
#include <string>

#include "kit/PlayerControl.h"
#include "kit/RaceFollowers.h"
#include "kit/VehicleController.h"
#include "platform/packages/BikePhysicsController.h"
#include "platform/physics/Collider.h"
#include "platform/runtime/SceneObject.h"
#include "platform/physics/RigidBody.h"
#include "platform/resources/Resources.h"
#include "platform/ui/Text.h"
#include "race/OpponentControl.h"
#include "race/ProgressTracker.h"
#include "race/Statistics.h"

namespace scenes {

using engine::SceneObject;
using engine::Vec3;

namespace {

struct RacerLook {
    const char* name;
};

constexpr std::array<RacerLook, kCareerBikes> kBikes = {{
    {"Viper 125"}, {"Striker 250"}, {"Falcon 400"}, {"Thunder 600"}, {"Redline 1000"},
}};

constexpr std::array<RacerLook, 6> kOpponents = {{
    {"Hornet"}, {"Cobra"}, {"Mamba"}, {"Raptor"}, {"Jackal"}, {"Wasp"},
}};

// What every racer has: statistics, progress tracking, a body and a collider.
void RacerBase(SceneObject& root, const char* vehicleName) {
    root.AddComponent<Kestrix::Statistics>().racerDetails.vehicleName = vehicleName;
    root.AddComponent<Kestrix::ProgressTracker>();
    auto& body = root.AddComponent<engine::RigidBody>();
    body.mass = 220.0f;
    auto& box = root.AddComponent<engine::BoxCollider>();
    box.size = Vec3(0.8f, 1.2f, 2.1f);
    box.center = Vec3(0.0f, 0.6f, 0.0f);
    root.CreateChild("Body");
    root.CreateChild("Rider");
}

}  // namespace

engine::ObjectTemplate PlayerBikeTemplate(int bike) {
    const int index = bike < 0 || bike >= kCareerBikes ? 0 : bike;
    const char* name = kBikes[size_t(index)].name;
    return {name, [name](SceneObject& root) {
                root.setTag("Player");
                RacerBase(root, name);
                root.AddComponent<engine::BikePhysicsController>();
                root.AddComponent<Kestrix::Motorbike_Controller>();
                root.AddComponent<Kestrix::PlayerControl>();
            }};
}

std::vector<engine::ObjectTemplate> OpponentTemplates() {
    std::vector<engine::ObjectTemplate> out;
    for (const RacerLook& look : kOpponents) {
        const char* name = look.name;
        out.push_back({name, [name](SceneObject& root) {
                           RacerBase(root, name);
                           root.AddComponent<Kestrix::Car_Controller>();
                           root.AddComponent<Kestrix::OpponentControl>();
                       }});
    }
    return out;
}

engine::ObjectTemplate RacerLabelTemplate() {
    return {"RacerName", [](SceneObject& root) {
                root.AddComponent<Kestrix::RacerLabel>();
                root.CreateChild("3DText").AddComponent<engine::ui::Text>();
            }};
}

engine::ObjectTemplate RacerMarkerTemplate(bool player) {
    return {player ? "PlayerPointer" : "OpponentPointer",
            [](SceneObject& root) { root.AddComponent<Kestrix::RacerMarker>().offset = Vec3(0, 3.0f, 0); }};
}

void RegisterRacerTemplates() {
    for (int k = 0; k < kCareerBikes; ++k)
        engine::Resources::RegisterTemplate("PlayerVehicles/" + std::to_string(k + 1), PlayerBikeTemplate(k));
}

}  // namespace scenes
