#include "career/NOSPickUp.h"

#include "career/RaceStartupScript.h"
#include "platform/packages/BikePhysicsController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/runtime/SceneObject.h"

void NOSPickUp::OnTriggerEnter(engine::Collider& other) {
    // The touching collider may sit on a part of the bike; the bike is the object of its body.
    engine::RigidBody* body = other.attachedRigidbody();
    engine::SceneObject& bikeObject = body ? body->gameObject() : other.gameObject();
    if (!bikeObject.CompareTag("Player")) return;
    if (auto* bike = bikeObject.GetComponent<engine::BikePhysicsController>())
        bike->PickUpNitrous(NOSAmount);
    if (RaceStartupScript* level = RaceStartupScript::_raceStartUpScript.get()) level->PickUpNOS();
    gameObject().SetActive(false);
    Invoke(&NOSPickUp::ActiveObjecct, kReturnDelay);
}

void NOSPickUp::ActiveObjecct() { gameObject().SetActive(true); }
