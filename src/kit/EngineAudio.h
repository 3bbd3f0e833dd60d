#pragma once
// A racer's engine note: a looping sound on a child object "EngineSound" whose pitch rises with
// the racer's speed as a share of its top speed, so the field is heard passing. Reads the kit's
// driving controller (currentSpeed / topSpeed) and, on the career bike, the bike package's
// (currentSpeed / maxSpeed), whichever is further up its range.
#include "kit/ComponentLookup.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace engine {
class AudioSource;
class BikePhysicsController;
}  // namespace engine

namespace Kestrix {

class VehicleController;

class EngineAudio : public engine::Component {
public:
    float idlePitch = 0.6f;  // standing still
    float maxPitch = 2.0f;   // at top speed
    float volume = 0.55f;
    float minDistance = 8.0f;  // full volume inside (the chase camera sits within it)
    float maxDistance = 250.0f;
    float response = 6.0f;  // how fast the note follows the speed, per second

    // 0 standing .. 1 at top speed, this frame.
    float SpeedShare() const;
    engine::AudioSource* source() const { return source_.get(); }

    void Awake() override;
    void Update() override;
    // No Update for an output that does not follow mixes: nobody would hear the note change.
    unsigned char FrameCalls() const override;

private:
    engine::Ref<engine::AudioSource> source_;
    // The speed is read every frame; the controllers are looked for again only when the racer's
    // make-up changes.
    mutable ParentLookup<VehicleController> vehicle_;
    mutable ParentLookup<engine::BikePhysicsController> bike_;
};

}  // namespace Kestrix
