/*
 * Puts a rider on a bike by creating the points it holds on to, wiring them into IKforHands and
 * adding RiderPose to turn those goals into a pose. AddRiderToBike finds or makes the rider, seats
 * it through SeatRider, then gives it materials and the career outfit. Both can be called again on
 * the same rider: a component already present marks the work as done.
 */
#include "scenes/RiderOnBike.h"

#include <memory>

#include "career/CharacterScript.h"
#include "career/IKforHands.h"
#include "career/RiderOutfit.h"
#include "platform/animation/Animator.h"
#include "platform/render/Material.h"
#include "platform/runtime/SceneObject.h"
#include "scenes/CareerContent.h"
#include "scenes/RiderModel.h"
#include "scenes/RiderPose.h"

namespace scenes {

using engine::Ref;
using engine::SceneObject;
using engine::Vec3;

namespace {

// `at` applies only to a point made here; one found by name keeps its own position.
SceneObject& Point(SceneObject& parent, const char* name, Vec3 at) {
    if (SceneObject* p = parent.Find(name)) return *p;
    SceneObject& p = parent.CreateChild(name);
    p.transform().setLocalPosition(at);
    return p;
}

}  // namespace

void SeatRider(SceneObject& frame, SceneObject& rider) {
    if (rider.GetComponent<IKforHands>()) return;
    const Vec3 grip = kGripAt, peg = kPegAt;
    // The bar sits on the centre line at grip height and the grips are offset sideways from it.
    // The right grip thus lands at (0.30, 1.02, 0.50) in `frame`, matching the default in
    // RiderGoals.
    SceneObject& grips = Point(frame, "Handlebar", Vec3(0, grip.y, grip.z));
    SceneObject& left = Point(grips, "LeftGrip", Vec3(-grip.x, 0, 0));
    SceneObject& right = Point(grips, "RightGrip", Vec3(grip.x, 0, 0));
    SceneObject& pegs = Point(frame, "Pegs", Vec3(0, peg.y, peg.z));
    SceneObject& leftPeg = Point(pegs, "LeftPeg", Vec3(-peg.x, 0, 0));
    SceneObject& rightPeg = Point(pegs, "RightPeg", Vec3(peg.x, 0, 0));
    SceneObject& look = Point(frame, "LookTarget", Vec3(0, 1.3f, 12.0f));

    auto* animator = rider.GetComponent<engine::Animator>();
    if (!animator) animator = &rider.AddComponent<engine::Animator>();
    // Turns on the pass in which RiderPose does its work, OnAnimatorIK; the animator must already
    // have a layer here.
    animator->layers.front().ikPass = true;
    auto& ik = rider.AddComponent<IKforHands>();
    ik.ikActive = true;
    ik.LeftHand = Ref<SceneObject>(&left);
    ik.rightHandObj = Ref<SceneObject>(&right);
    ik.IkleftLeg = Ref<SceneObject>(&leftPeg);
    ik.IkrightLeg = Ref<SceneObject>(&rightPeg);
    ik.lookObj = Ref<SceneObject>(&look);
    // After the pinning: it reads the goals the pinning sets.
    rider.AddComponent<RiderPose>();
}

void AddRiderToBike(SceneObject& bikeRoot) {
    // The grips and pegs belong to the part that leans, when the bike has one.
    SceneObject* lean = bikeRoot.Find("Body");
    SceneObject& frame = lean ? *lean : bikeRoot;
    SceneObject* rider = frame.Find("Rider");
    // A rider directly under the bike's root is used where it is, not moved under the leaning
    // part.
    if (!rider) rider = bikeRoot.Find("Rider");
    if (!rider) rider = &frame.CreateChild("Rider");
    if (rider->GetComponent<RiderOutfit>()) return;  // dressed already
    SeatRider(frame, *rider);

    // The suit and helmet materials the racers' looks use (0 suit, 1 helmet); the mesh is theirs.
    auto* renderer = rider->GetComponent<engine::Renderer>();
    if (!renderer) renderer = &rider->AddComponent<engine::Renderer>();
    // With fewer than two slots the whole list is replaced, so slot 1 exists for the helmet; a
    // longer list is kept.
    if (renderer->sharedMaterials().size() < 2)
        renderer->setSharedMaterials({std::make_shared<engine::Material>("RiderSuit"),
                                      std::make_shared<engine::Material>("RiderHelmet")});

    // CharacterScript reads the choice first; the outfit then puts it on.
    rider->AddComponent<CharacterScript>();
    auto& outfit = rider->AddComponent<RiderOutfit>();
    for (const RiderRecord& r : CareerRiders()) outfit.looks.push_back({r.name, r.suit, r.helmet});
    outfit.rider = Ref<engine::Renderer>(renderer);
}

}  // namespace scenes
