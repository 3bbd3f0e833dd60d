#include "scenes/RiderOnBike.h"

#include <memory>

#include "career/CharacterScript.h"
#include "career/IKforHands.h"
#include "career/RiderOutfit.h"
#include "platform/animation/Animator.h"
#include "platform/render/Material.h"
#include "platform/runtime/SceneObject.h"
#include "scenes/CareerContent.h"

namespace scenes {

using engine::Ref;
using engine::SceneObject;
using engine::Vec3;

namespace {

SceneObject& Point(SceneObject& parent, const char* name, Vec3 at) {
    SceneObject& p = parent.CreateChild(name);
    p.transform().setLocalPosition(at);
    return p;
}

engine::Renderer& Part(SceneObject& obj, const char* mesh, engine::MeshKind kind) {
    obj.AddComponent<engine::MeshFilter>().mesh = engine::MeshSlot{mesh, kind, nullptr};
    auto& r = obj.AddComponent<engine::Renderer>();
    r.setSharedMaterial(std::make_shared<engine::Material>(std::string("Rider ") + mesh));
    return r;
}

}  // namespace

void AddRiderToBike(SceneObject& bikeRoot) {
    SceneObject* rider = bikeRoot.Find("Rider");
    if (!rider) rider = &bikeRoot.CreateChild("Rider");
    rider->transform().setLocalPosition(Vec3(0, 0.9f, -0.25f));

    SceneObject& grips = Point(bikeRoot, "Handlebar", Vec3(0, 1.05f, 0.55f));
    SceneObject& left = Point(grips, "LeftGrip", Vec3(-0.32f, 0, 0));
    SceneObject& right = Point(grips, "RightGrip", Vec3(0.32f, 0, 0));
    SceneObject& pegs = Point(bikeRoot, "Pegs", Vec3(0, 0.35f, -0.2f));
    SceneObject& leftPeg = Point(pegs, "LeftPeg", Vec3(-0.25f, 0, 0));
    SceneObject& rightPeg = Point(pegs, "RightPeg", Vec3(0.25f, 0, 0));
    SceneObject& look = Point(bikeRoot, "LookTarget", Vec3(0, 1.3f, 12.0f));

    auto& animator = rider->AddComponent<engine::Animator>();
    animator.layers.front().ikPass = true;
    auto& ik = rider->AddComponent<IKforHands>();
    ik.ikActive = true;
    ik.LeftHand = Ref<SceneObject>(&left);
    ik.rightHandObj = Ref<SceneObject>(&right);
    ik.IkleftLeg = Ref<SceneObject>(&leftPeg);
    ik.IkrightLeg = Ref<SceneObject>(&rightPeg);
    ik.lookObj = Ref<SceneObject>(&look);

    // CharacterScript reads the choice first; the outfit then puts it on.
    rider->AddComponent<CharacterScript>();
    auto& outfit = rider->AddComponent<RiderOutfit>();
    for (const RiderRecord& r : CareerRiders()) outfit.looks.push_back({r.name, r.suit, r.helmet});
    outfit.suit = Ref<engine::Renderer>(&Part(*rider, "suit", engine::MeshKind::Capsule));
    SceneObject& helmet = Point(*rider, "Helmet", Vec3(0, 0.75f, 0.1f));
    outfit.helmet = Ref<engine::Renderer>(&Part(helmet, "helmet", engine::MeshKind::Sphere));
}

}  // namespace scenes
