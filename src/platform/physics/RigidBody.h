#pragma once
// A simulated body. The colliders on its object and on descendants that have no nearer body
// form its shape. Units: metres, kilograms, seconds; angular velocity in radians per second.
//
// Drag is applied once per physics step, before forces: v <- v / (1 + drag * dt) (the same for
// angular velocity with angularDrag), so a body with drag 1 coasting for one second keeps
// 1 / 1.02^50 = 37% of its speed.
//
// Moving the object's transform (position or rotation) between steps moves the body there at
// the next step, keeping its velocity: that is a teleport, the way respawns put racers back on
// the track. Teleport() does the same at once.
#include <cstdint>

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace engine {

class PhysicsWorld;
struct BodyBinding;

enum class ForceMode {
    Force,           // newtons, over the next step
    Acceleration,    // m/s^2 over the next step, whatever the mass
    Impulse,         // N*s, at once
    VelocityChange,  // m/s, at once, whatever the mass
};

// Axes a body may not move or turn along (world axes).
enum RigidbodyConstraints : uint32_t {
    kConstraintNone = 0,
    kFreezePositionX = 1u << 0,
    kFreezePositionY = 1u << 1,
    kFreezePositionZ = 1u << 2,
    kFreezeRotationX = 1u << 3,
    kFreezeRotationY = 1u << 4,
    kFreezeRotationZ = 1u << 5,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
    kFreezeAll = kFreezePosition | kFreezeRotation,
};

enum class RigidbodyInterpolation { None, Interpolate };

struct Pose {
    Vec3 position{0.0f};
    Quat rotation{1, 0, 0, 0};
};

class RigidBody final : public Component {
public:
    ~RigidBody() override;

    // Settings, read at each physics step (a scene builder may set them before Awake).
    float mass = 1.0f;  // kg; values <= 0 are taken as 1 with a warning
    float drag = 0.0f;  // see the file comment
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;         // moved only by its transform, MovePosition and MoveRotation
    bool sleepingAllowed = false;     // vehicles must never fall asleep
    bool continuousCollision = true;  // sweeps fast bodies so they cannot tunnel through walls
    uint32_t constraints = kConstraintNone;
    // Layers (a mask) whose static colliders carry the body without touching it: a ride that holds
    // the body's height over its ground (RideModel) names the ground's layers, so the road's and
    // the banks' triangles never push the body about. Applied at the next step.
    uint32_t carriedOnLayers = 0;
    RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;

    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 w);
    // Velocity of a world point fixed to the body.
    Vec3 GetPointVelocity(Vec3 worldPoint) const;

    // Placement of the object's origin as the simulation holds it.
    Vec3 position() const;
    Quat rotation() const;

    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vec3 localForce, ForceMode mode = ForceMode::Force);
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(Vec3 localTorque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);

    // Centre of mass in the object's local space. Until set it follows the colliders
    // (volume-weighted centre of the shapes).
    Vec3 centerOfMass() const;
    void setCenterOfMass(Vec3 local);
    void ResetCenterOfMass();
    bool hasCustomCenterOfMass() const { return customCom_; }
    Vec3 worldCenterOfMass() const;

    // Kinematic bodies travel to the target during the next step and push dynamic bodies on
    // the way; a dynamic body is placed there at the next step (velocity kept).
    void MovePosition(Vec3 worldPosition);
    void MoveRotation(Quat worldRotation);
    // Puts the object and its body at the placement now, velocity kept, no sweep in between.
    void Teleport(Vec3 worldPosition, Quat worldRotation);
    void Teleport(Vec3 worldPosition);  // rotation kept

    // Applies the current layers of the body's colliders to its collision filter now (the
    // world also notices a layer change at the next step).
    void RefreshLayer();

    bool IsSleeping() const;
    void WakeUp();

    // Placement between the last two steps, alpha 0 = previous step, 1 = latest; with
    // interpolation None it is the latest placement.
    Pose InterpolatedPose(float alpha) const;

    void OnEnable() override;
    void OnDisable() override;

    // World internals.
    BodyBinding* binding() const { return binding_; }
    void Bind(PhysicsWorld* world, BodyBinding* binding) {
        world_ = world;
        binding_ = binding;
    }
    PhysicsWorld* world() const { return world_; }
    struct Pending {
        Vec3 velocity{0.0f};
        Vec3 angularVelocity{0.0f};
        Vec3 force{0.0f};  // accumulated over the coming step, world space
        Vec3 torque{0.0f};
        Vec3 angularAcceleration{0.0f};
        bool hasMovePosition = false;
        bool hasMoveRotation = false;
        Vec3 movePosition{0.0f};
        Quat moveRotation{1, 0, 0, 0};
    };
    Pending& pending() { return pending_; }
    Vec3 customCenterOfMass() const { return com_; }

private:
    // Makes sure the body exists in the world when it should (a body is built lazily).
    BodyBinding* Live() const;

    PhysicsWorld* world_ = nullptr;
    BodyBinding* binding_ = nullptr;
    Pending pending_;
    Vec3 com_{0.0f};
    bool customCom_ = false;
};

}  // namespace engine
