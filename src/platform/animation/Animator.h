#pragma once
// A skeleton animation player as game code drives it: which state plays, its parameters, and
// the inverse-kinematics goals the rider's hands, feet and head are pinned to.
//
// Frame phase: an enabled animator evaluates in its LateUpdate, so everything moved in Update
// (targets, the bike) is in place. It advances the current state by frame time × speed, then,
// for each layer with its IK pass on, calls OnAnimatorIK(layer) on every enabled component of
// its object (in the order they were added) and records the goals as they stand after those
// calls. Goals persist between passes: a goal nobody sets keeps its last weights.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace engine {

enum class AvatarIKGoal { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };
inline constexpr size_t kIKGoalCount = 4;

struct IKGoal {
    Vec3 position{0.0f};
    Quat rotation{1, 0, 0, 0};
    float positionWeight = 0.0f;  // 0 pure animation .. 1 on the goal
    float rotationWeight = 0.0f;
};

struct LookAt {
    Vec3 position{0.0f};
    float weight = 0.0f;
    float bodyWeight = 0.0f;
    float headWeight = 1.0f;
    float eyesWeight = 0.0f;
    float clampWeight = 0.5f;
};

// What one IK pass left for the skeleton to reach.
struct IKPassRecord {
    int64_t frame = -1;
    int layer = 0;
    std::array<IKGoal, kIKGoalCount> goals{};
    LookAt lookAt;
    const IKGoal& goal(AvatarIKGoal g) const { return goals[size_t(g)]; }
};

struct AnimatorLayer {
    std::string name = "Base Layer";
    bool ikPass = false;
};

struct AnimatorState {
    std::string name;
    int hash = 0;
    float length = 1.0f;  // seconds of one play-through
};

class Animator : public Component {
public:
    float speed = 1.0f;
    std::vector<AnimatorLayer> layers{AnimatorLayer{}};

    // The hash states and parameters are known by (stable across runs and builds).
    static int StringToHash(std::string_view name);
    // IK passes run unless switched off for the process: a run that draws nothing (the headless
    // game) has no pose to pin, and nothing else reads the goals.
    static void SetIKPasses(bool run);
    static bool ikPasses();

    // Scene data: the states this animator has. With none declared any state hash is taken.
    void AddState(std::string name, float length = 1.0f);
    void AddState(int hash, std::string name, float length = 1.0f);
    // Starts a state from its beginning. An unknown state is logged and changes nothing.
    void Play(int stateHash);
    void Play(std::string_view stateName) { Play(StringToHash(stateName)); }
    int currentStateHash() const { return currentHash_; }
    const std::string& currentStateName() const { return currentName_; }
    float currentStateTime() const { return stateTime_; }  // seconds, scaled by speed
    float currentStateNormalizedTime() const;              // play-throughs
    bool hasState() const { return hasCurrent_; }

    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    void SetBool(int id, bool value) { bools_[id] = value; }
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    bool GetBool(int id) const;
    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
    void SetFloat(int id, float value) { floats_[id] = value; }
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
    float GetFloat(int id) const;
    void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value); }
    void SetInteger(int id, int value) { ints_[id] = value; }
    int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
    int GetInteger(int id) const;
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    void SetTrigger(int id) { triggers_[id] = true; }
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
    void ResetTrigger(int id) { triggers_[id] = false; }
    bool IsTriggerSet(std::string_view name) const { return IsTriggerSet(StringToHash(name)); }
    bool IsTriggerSet(int id) const;

    // IK goals, normally set from OnAnimatorIK. Weights are clamped to 0..1.
    void SetIKPosition(AvatarIKGoal goal, Vec3 position);
    void SetIKRotation(AvatarIKGoal goal, Quat rotation);
    void SetIKPositionWeight(AvatarIKGoal goal, float weight);
    void SetIKRotationWeight(AvatarIKGoal goal, float weight);
    Vec3 GetIKPosition(AvatarIKGoal goal) const { return Goal(goal).position; }
    Quat GetIKRotation(AvatarIKGoal goal) const { return Goal(goal).rotation; }
    float GetIKPositionWeight(AvatarIKGoal goal) const { return Goal(goal).positionWeight; }
    float GetIKRotationWeight(AvatarIKGoal goal) const { return Goal(goal).rotationWeight; }
    void SetLookAtPosition(Vec3 position) { lookAt_.position = position; }
    void SetLookAtWeight(float weight, float bodyWeight = 0.0f, float headWeight = 1.0f,
                         float eyesWeight = 0.0f, float clampWeight = 0.5f);
    const LookAt& lookAt() const { return lookAt_; }

    // The goals the last IK pass applied (frame -1 before the first), and how many passes ran.
    const IKPassRecord& lastIKPass() const { return lastPass_; }
    int64_t ikPassCount() const { return passCount_; }

    void LateUpdate() override;

private:
    const IKGoal& Goal(AvatarIKGoal g) const { return goals_[Slot(g)]; }
    static size_t Slot(AvatarIKGoal g);
    const AnimatorState* FindState(int hash) const;
    void RunIKPass(int layer);

    std::vector<AnimatorState> states_;
    int currentHash_ = 0;
    std::string currentName_;
    float stateTime_ = 0.0f;
    float stateLength_ = 1.0f;
    bool hasCurrent_ = false;
    std::map<int, bool> bools_;
    std::map<int, float> floats_;
    std::map<int, int> ints_;
    std::map<int, bool> triggers_;
    std::array<IKGoal, kIKGoalCount> goals_{};
    LookAt lookAt_;
    IKPassRecord lastPass_;
    int64_t passCount_ = 0;
};

}  // namespace engine
