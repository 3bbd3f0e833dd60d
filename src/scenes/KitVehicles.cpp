/*
 * Keeps the kit's vehicles in one table and turns each entry into an object template whose builder
 * assembles a car or a bike. Both builders start from the same base of statistics, progress, rigid
 * body, capsule and engine audio, then add the looks and the controller, and finish with the
 * driver, either player input or an opponent's control. The table feeds the registered player
 * versions as well as the opponents' list, so a new row reaches both.
 */
#include "scenes/KitVehicles.h"

#include "kit/EngineAudio.h"
#include "kit/PlayerControl.h"
#include "kit/SkidMarks.h"
#include "kit/VehicleController.h"
#include "kit/VehicleWheels.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Material.h"
#include "platform/resources/Resources.h"
#include "platform/runtime/SceneObject.h"
#include "race/OpponentControl.h"
#include "race/ProgressTracker.h"
#include "race/Statistics.h"
#include "scenes/BikeMotion.h"
#include "scenes/KitVehicleMeshes.h"
#include "scenes/RacerLooks.h"

namespace scenes {

using engine::SceneObject;
using engine::Vec3;
using engine::Vec4;

namespace {

constexpr float kCarMass = 1200.0f;
constexpr float kBikeMass = 220.0f;
constexpr float kSensorHeight = 0.7f;

engine::MaterialRef Paint(const char* name, Vec4 colour) {
    auto m = std::make_shared<engine::Material>(name, "Standard");
    m->color = colour;
    return m;
}

// Materials follow the order of the sub-meshes: paint, glass and trim for a car body, tyre and rim
// for a wheel. The mesh is dereferenced for its name, so it must not be null.
void Draw(SceneObject& part, const engine::MeshDataRef& mesh,
          std::vector<engine::MaterialRef> materials) {
    part.AddComponent<engine::MeshFilter>().mesh =
        engine::MeshSlot{mesh->name, engine::MeshKind::Custom, mesh};
    part.AddComponent<engine::Renderer>().setSharedMaterials(std::move(materials));
}

// Statistics, progress, the upright body with its collider on a part of its own.
void Base(SceneObject& root, const KitVehicleInfo& v, float mass, float radius, float length) {
    root.AddComponent<Kestrix::Statistics>().racerDetails.vehicleName = v.name;
    root.AddComponent<Kestrix::ProgressTracker>();
    auto& body = root.AddComponent<engine::RigidBody>();
    body.mass = mass;
    body.angularDrag = 0.0f;
    body.continuousCollision = false;
    // Physics may turn the body only about y and slide it along x and z; pitch, roll and height
    // are not its to change.
    body.constraints =
        engine::kFreezeRotationX | engine::kFreezeRotationZ | engine::kFreezePositionY;
    auto& shell = root.CreateChild("Collider").AddComponent<engine::CapsuleCollider>();
    shell.radius = radius;
    shell.height = length;
    shell.direction = 2;
    // Adding the radius keeps the capsule's underside 0.3 above the root whatever its size: the
    // centre is at 1.15 for a car's 0.85 and at 0.75 for a bike's 0.45.
    shell.center = Vec3(0.0f, 0.3f + radius, 0.0f);
    shell.material.friction = 0.1f;
    // The lower friction of the two surfaces counts, so even a grass bank with 1.0 gives 0.1 here
    // and the shell slides along what it touches.
    shell.material.frictionCombine = engine::MaterialCombine::Minimum;
    root.AddComponent<Kestrix::EngineAudio>();
}

void Drivers(SceneObject& root, bool player) {
    if (player) {
        // The chase camera's target search goes by this tag.
        root.setTag("Player");
        root.AddComponent<Kestrix::PlayerControl>();
    } else {
        root.AddComponent<Kestrix::OpponentControl>().tuning.sensorHeight = kSensorHeight;
    }
}

void BuildCar(SceneObject& root, const KitVehicleInfo& v, bool player) {
    const CarShape shape = KitCarShape(v.name);
    // The 1.7 is twice the radius of 0.85, so the two change together. A 4.2 long car passes 2.5,
    // the 4.5 long one 2.8.
    Base(root, v, kCarMass, 0.85f, shape.length - 1.7f);
    const RacerColours colours = ColoursFor(v.name);
    SceneObject& visual = root.CreateChild("Body");
    // Glass and trim take white materials because their colours are already in the mesh; the paint
    // faces are white there, so the material colours them.
    Draw(visual, CarBodyMesh(shape),
         {Paint("CarPaint", colours.paint), Paint("CarGlass", Vec4(1.0f)),
          Paint("CarTrim", Vec4(1.0f))});
    AddCarLamps(visual, shape);
    root.AddComponent<BikeMotion>();  // the tail lamps glow under braking
    SceneObject& shadow = root.CreateChild("Shadow");
    Draw(shadow, ShadowMesh(), {std::make_shared<engine::Material>("Shadow", "Unlit/Transparent")});
    shadow.transform().setLocalScale(Vec3(1.5f, 1.0f, 1.6f));
    // The material was made just above for this car alone, so tinting it affects no other shadow.
    shadow.GetComponent<engine::Renderer>()->sharedMaterial()->color = Vec4(0, 0, 0, 0.38f);

    auto& car = root.AddComponent<Kestrix::Car_Controller>();
    car.speedUnit = Kestrix::SpeedUnit::KPH;
    car.topSpeed = car.topspeedCache = v.topSpeed;
    // Taken from the drawn shape, so the ride agrees with the wheel positions below.
    car.ride.settings.wheelbase = shape.wheelbase;
    car.ride.settings.lean = false;
    car.ride.settings.maxSteerAngle = 32.0f;
    car.ride.settings.handbrakeGripShare = 0.25f;
    car.sidewaySlipLimit = 0.2f;

    SceneObject& wheelsRoot = root.CreateChild("Wheels");
    auto& wheels = root.AddComponent<Kestrix::VehicleWheels>();
    wheels.radius = shape.wheelRadius;
    auto& skids = root.AddComponent<Kestrix::SkidMarkWheels>();
    const auto wheelMesh = CarWheelMesh(shape.wheelRadius, 0.24f);
    struct Place {
        const char* name;
        float x, z;
        bool front;
    };
    // Half distances from the car's centre: a track of 1.56 and a wheelbase of 2.6 put the wheels
    // at x = ±0.78 and z = ±1.3.
    const float hx = 0.5f * shape.track, hz = 0.5f * shape.wheelbase;
    for (const Place& p :
         {Place{"FrontLeft", -hx, hz, true}, Place{"FrontRight", hx, hz, true},
          Place{"RearLeft", -hx, -hz, false}, Place{"RearRight", hx, -hz, false}}) {
        SceneObject& w = wheelsRoot.CreateChild(p.name);
        // Raised by its radius, the wheel stands on the root's ground level.
        w.transform().setLocalPosition(Vec3(p.x, shape.wheelRadius, p.z));
        Draw(w, wheelMesh,
             {Paint("Tyre", Vec4(1.0f)), Paint("Rim", Vec4(0.75f, 0.76f, 0.8f, 1.0f))});
        wheels.wheels.push_back({engine::Ref<SceneObject>(&w), p.front});
        skids.wheels.emplace_back(&w);
        // Behind and at negative x, which only RearLeft satisfies.
        if (!p.front && p.x < 0) car.rearLeftWheel = engine::Ref<SceneObject>(&w);
    }
    Drivers(root, player);
}

void BuildBike(SceneObject& root, const KitVehicleInfo& v, bool player) {
    Base(root, v, kBikeMass, 0.45f, 2.0f);
    AddRacerLook(root, ColoursFor(v.name));
    // The look must be added first, since this picks up its "Body" part, which then serves as lean
    // body, chassis and the bike's single skid source.
    SceneObject* visual = root.Find("Body");
    auto& bike = root.AddComponent<Kestrix::Motorbike_Controller>();
    bike.speedUnit = Kestrix::SpeedUnit::KPH;
    bike.topSpeed = bike.topspeedCache = v.topSpeed;
    bike.leanBody = engine::Ref<SceneObject>(visual);
    bike.chassis = engine::Ref<SceneObject>(visual);
    auto& skids = root.AddComponent<Kestrix::SkidMarkWheels>();
    skids.wheels.emplace_back(visual);
    Drivers(root, player);
}

}  // namespace

CarShape KitCarShape(std::string_view name) {
    // The defaults describe Brasca, and any unknown name gets them too.
    CarShape shape;
    if (name == "Ostrel") {  // the longer, lower one
        shape.length = 4.5f;
        shape.bodyHeight = 0.5f;
        shape.cabinLength = 1.8f;
        shape.cabinHeight = 0.42f;
        shape.wheelbase = 2.75f;
        shape.wheelRadius = 0.35f;
    }
    return shape;
}

const std::vector<KitVehicleInfo>& KitVehicles() {
    // Built once and never changed, so pointers into it from FindKitVehicle stay valid.
    static const std::vector<KitVehicleInfo> all = {
        {"Brasca", KitVehicleKind::Car, 175.0f},
        {"Ostrel", KitVehicleKind::Car, 185.0f},
        {"Kivra", KitVehicleKind::Bike, 180.0f},
        {"Tamber", KitVehicleKind::Bike, 190.0f},
    };
    return all;
}

// Matches the exact name, case included, and gives null for an unknown one.
const KitVehicleInfo* FindKitVehicle(const std::string& name) {
    for (const KitVehicleInfo& v : KitVehicles())
        if (name == v.name) return &v;
    return nullptr;
}

const char* KitVehicleKindName(KitVehicleKind kind) {
    return kind == KitVehicleKind::Car ? "car" : "bike";
}

engine::ObjectTemplate KitVehicleTemplate(const KitVehicleInfo& vehicle, bool player) {
    // The builder runs later, so it holds a copy and not the caller's reference. The name inside
    // is still a bare pointer and must outlive the template, as the table's literals do.
    const KitVehicleInfo v = vehicle;
    return {v.name, [v, player](SceneObject& root) {
                if (v.kind == KitVehicleKind::Car) BuildCar(root, v, player);
                else BuildBike(root, v, player);
            }};
}

std::vector<engine::ObjectTemplate> KitOpponentTemplates() {
    std::vector<engine::ObjectTemplate> out;
    for (const KitVehicleInfo& v : KitVehicles()) out.push_back(KitVehicleTemplate(v, false));
    return out;
}

// Only player versions are registered by name; opponents reach the race through its opponentCars
// setting.
void RegisterKitVehicles() {
    for (const KitVehicleInfo& v : KitVehicles())
        engine::Resources::RegisterTemplate(v.name, KitVehicleTemplate(v, true));
}

}  // namespace scenes
