#include "scenes/RacerTemplates.h"

#include <array>
#include <string>

#include "career/BikeHandling.h"
#include "career/BikeLevelLink.h"
#include "career/EnemySpeedHandler.h"
#include "career/PlayerSpeedManager.h"
#include "kit/EngineAudio.h"
#include "kit/PlayerControl.h"
#include "kit/RaceFollowers.h"
#include "kit/VehicleController.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/packages/BikePhysicsController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/resources/Resources.h"
#include "platform/runtime/SceneObject.h"
#include "platform/ui/Text.h"
#include "race/OpponentControl.h"
#include "race/ProgressTracker.h"
#include "race/Statistics.h"
#include "scenes/CareerContent.h"
#include "scenes/RiderOnBike.h"

namespace scenes {

using engine::SceneObject;
using engine::Vec3;

namespace {

struct BikeLook {
    const char* name;
};

constexpr std::array<BikeLook, kCareerBikes> kBikes = {{
    {"Viper 125"},
    {"Striker 250"},
    {"Falcon 400"},
    {"Thunder 600"},
    {"Redline 1000"},
}};

// The opponents ride the kit's vehicle controller; their scene top speed (km/h) is what they
// keep on a level without a speed row of its own.
struct OpponentLook {
    const char* name;
    float topSpeed;
};

constexpr std::array<OpponentLook, 6> kOpponents = {{
    {"Hornet", 185.0f},
    {"Cobra", 190.0f},
    {"Mamba", 180.0f},
    {"Raptor", 195.0f},
    {"Jackal", 175.0f},
    {"Wasp", 188.0f},
}};

constexpr float kRacerMass = 220.0f;
// The body: a capsule lying along the bike, its underside above the road at ride height, so only
// walls and other racers ever touch it. Rounded ends glance off a wall where a box's corner
// would dig in and, at speed, push through the wall's thin surface. The opponent sensors start
// inside it (at sensor height; the driver's own default of 0.5 is inside it too).
constexpr float kBodyRadius = 0.45f;
constexpr float kBodyLength = 2.0f;
constexpr Vec3 kBodyCenter{0.0f, 0.75f, 0.0f};
constexpr float kSensorHeight = 0.7f;

// What every racer has: statistics, progress tracking, the body (AddRacerBody) and its engine
// sound.
SceneObject& RacerBase(SceneObject& root, const char* vehicleName) {
    root.AddComponent<Kestrix::Statistics>().racerDetails.vehicleName = vehicleName;
    root.AddComponent<Kestrix::ProgressTracker>();
    SceneObject& visual = AddRacerBody(root);
    root.AddComponent<Kestrix::EngineAudio>();
    return visual;
}

}  // namespace

void AddBikeSounds(SceneObject& root, engine::BikePhysicsController& bike) {
    SceneObject& exhaust = root.CreateChild("Exhaust");
    auto& boost = exhaust.AddComponent<engine::AudioSource>();
    boost.playOnAwake = false;
    boost.loop = true;
    boost.clip = engine::AudioClip::Make("nitrous-boost", 2.0f);
    auto& pops = exhaust.AddComponent<engine::AudioSource>();
    pops.playOnAwake = false;
    bike.boostSound = engine::Ref<engine::AudioSource>(&boost);
    bike.exhaustSound = engine::Ref<engine::AudioSource>(&pops);
    bike.blowOffClips = {engine::AudioClip::Make("blow-off-1", 0.6f),
                         engine::AudioClip::Make("blow-off-2", 0.5f),
                         engine::AudioClip::Make("blow-off-3", 0.7f)};
    SceneObject& flame = exhaust.CreateChild("BoosterFlame");
    flame.SetActive(false);
    bike.boosterFlame = engine::Ref<SceneObject>(&flame);
}

SceneObject& AddRacerBody(SceneObject& root) {
    auto& body = root.AddComponent<engine::RigidBody>();
    body.mass = kRacerMass;
    body.angularDrag = 0.0f;
    // No sweeps. At the fastest bike's top speed a racer moves 1.7 m a step, more than its body is
    // wide, so one meeting a wall head-on could in principle pass through it; one that does is
    // off the road and put back after a while (OpponentControl). Sweeping every racer every step
    // cost a third again of a race's time, for racers that mostly meet walls at a glancing angle.
    body.continuousCollision = false;
    // Upright, and at the height the ride gives it (see RideModel.h).
    body.constraints =
        engine::kFreezeRotationX | engine::kFreezeRotationZ | engine::kFreezePositionY;
    auto& shell = root.CreateChild("Collider").AddComponent<engine::CapsuleCollider>();
    shell.radius = kBodyRadius;
    shell.height = kBodyLength;
    shell.direction = 2;
    shell.center = kBodyCenter;
    shell.material.friction = 0.1f;
    shell.material.frictionCombine = engine::MaterialCombine::Minimum;
    SceneObject& visual = root.CreateChild("Body");
    visual.CreateChild("Rider");
    return visual;
}

engine::ObjectTemplate PlayerBikeTemplate(int bike) {
    const int index = bike < 0 || bike >= kCareerBikes ? 0 : bike;
    const char* name = kBikes[size_t(index)].name;
    return {name, [name, index](SceneObject& root) {
                root.setTag("Player");
                SceneObject& visual = RacerBase(root, name);
                AddRiderToBike(root);  // the rider chosen in the career menu
                // The package drives the body; the kit controller is the seat any driver takes.
                auto& physics = root.AddComponent<engine::BikePhysicsController>();
                physics.leanBody = engine::Ref<SceneObject>(&visual);
                AddBikeSounds(root, physics);
                root.AddComponent<Kestrix::Motorbike_Controller>();
                root.AddComponent<Kestrix::PlayerControl>();
                auto& speed = root.AddComponent<PlayerSpeedManager>();
                for (const BikeRecord& b : CareerBikes()) speed.bikeSpeeds.push_back(b.speed);
                auto& handling = root.AddComponent<BikeHandling>();
                handling.bike = index;
                const auto& bikes = CareerBikes();
                if (size_t(index) < bikes.size()) {
                    const BikeRecord& b = bikes[size_t(index)];
                    handling.sceneStats = {b.braking, b.handling, b.torque};
                }
            }};
}

std::vector<engine::ObjectTemplate> OpponentTemplates() {
    std::vector<engine::ObjectTemplate> out;
    out.reserve(kOpponents.size());
    for (const OpponentLook& look : kOpponents) {
        out.push_back({look.name, [look](SceneObject& root) {
                           SceneObject& visual = RacerBase(root, look.name);
                           auto& car = root.AddComponent<Kestrix::Car_Controller>();
                           car.speedUnit = Kestrix::SpeedUnit::KPH;
                           car.topSpeed = car.topspeedCache = look.topSpeed;
                           car.leanBody = engine::Ref<SceneObject>(&visual);
                           root.AddComponent<Kestrix::OpponentControl>().tuning.sensorHeight =
                               kSensorHeight;
                           root.AddComponent<EnemySpeedHandler>();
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
    return {player ? "PlayerPointer" : "OpponentPointer", [](SceneObject& root) {
                root.AddComponent<Kestrix::RacerMarker>().offset = Vec3(0, 3.0f, 0);
            }};
}

void RegisterRacerTemplates() {
    InstallBikeLevelLink();
    for (int k = 0; k < kCareerBikes; ++k)
        engine::Resources::RegisterTemplate("PlayerVehicles/" + std::to_string(k + 1),
                                            PlayerBikeTemplate(k));
}

}  // namespace scenes
