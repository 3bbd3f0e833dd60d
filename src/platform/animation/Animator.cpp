/*
 * Keeps an animator's states, parameters and inverse-kinematics goals, and moves them on once per
 * frame. Play picks a state by hash, and LateUpdate advances its clock and then runs the IK
 * passes. In a pass the object's other components write goals through the setters, and the result
 * is copied into lastPass_ for readers. Goals are shared by all layers, so a later layer's pass
 * starts from what the earlier one left.
 */
#include "platform/animation/Animator.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/runtime/GameTime.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"

namespace engine {
namespace {

// Infinity and NaN both become 0, so a bad weight falls back to pure animation; std::clamp alone
// would let NaN through.
float Weight(float w) { return std::isfinite(w) ? std::clamp(w, 0.0f, 1.0f) : 0.0f; }

// Uses find because operator[] would insert an entry; reading a parameter that was never set
// leaves the map unchanged.
template <class Map, class V>
V Lookup(const Map& m, int id, V fallback) {
    auto it = m.find(id);
    return it == m.end() ? fallback : it->second;
}

}  // namespace

int Animator::StringToHash(std::string_view name) {
    // 32-bit FNV-1a: cheap, and the same for a name on every run and build.
    uint32_t h = 2166136261u;
    // Bytes are taken as unsigned, so characters above 127 hash the same whether or not the
    // platform's char is signed.
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return int(h);
}

void Animator::AddState(std::string name, float length) {
    // Hashed on its own line because the next one moves the name away, and the order in which
    // arguments are evaluated is not fixed.
    const int hash = StringToHash(name);
    AddState(hash, std::move(name), length);
}

// A state with the same hash is replaced, so FindState has one match at most. A length that is not
// a positive number becomes 1 second, which keeps the division in currentStateNormalizedTime
// sound.
void Animator::AddState(int hash, std::string name, float length) {
    std::erase_if(states_, [hash](const AnimatorState& s) { return s.hash == hash; });
    const float len = (std::isfinite(length) && length > 0.0f) ? length : 1.0f;
    states_.push_back({std::move(name), hash, len});
}

const AnimatorState* Animator::FindState(int hash) const {
    for (const AnimatorState& s : states_)
        if (s.hash == hash) return &s;
    return nullptr;
}

void Animator::Play(int stateHash) {
    const AnimatorState* state = FindState(stateHash);
    if (!state && !states_.empty()) {
        Log::Warning("ANIMATOR: " + gameObject().name() + " has no state with hash " +
                     std::to_string(stateHash) + "; it keeps playing what it played");
        return;
    }
    // Reached with a known state, or with any hash when no states are declared; the latter gets an
    // empty name and a length of 1.
    currentHash_ = stateHash;
    currentName_ = state ? state->name : std::string();
    stateLength_ = state ? state->length : 1.0f;
    stateTime_ = 0.0f;
    hasCurrent_ = true;
}

// Not wrapped: 3 seconds into a 2 second state gives 1.5.
float Animator::currentStateNormalizedTime() const {
    return stateLength_ > 0.0f ? stateTime_ / stateLength_ : 0.0f;
}

bool Animator::GetBool(int id) const { return Lookup(bools_, id, false); }
float Animator::GetFloat(int id) const { return Lookup(floats_, id, 0.0f); }
int Animator::GetInteger(int id) const { return Lookup(ints_, id, 0); }
bool Animator::IsTriggerSet(int id) const { return Lookup(triggers_, id, false); }

// A goal value out of range lands on the last slot, so it can't index past the array.
size_t Animator::Slot(AvatarIKGoal g) { return std::min(size_t(g), kIKGoalCount - 1); }

void Animator::SetIKPosition(AvatarIKGoal goal, Vec3 position) {
    goals_[Slot(goal)].position = position;
}

// Stores a unit quaternion: (2, 0, 0, 0) becomes (1, 0, 0, 0). One too short or not finite becomes
// the identity, as dividing by its length would give no usable rotation.
void Animator::SetIKRotation(AvatarIKGoal goal, Quat rotation) {
    const float len = glm::length(rotation);
    goals_[Slot(goal)].rotation =
        (std::isfinite(len) && len > 1e-6f) ? rotation / len : Quat(1, 0, 0, 0);
}

void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
    goals_[Slot(goal)].positionWeight = Weight(weight);
}

void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
    goals_[Slot(goal)].rotationWeight = Weight(weight);
}

void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight,
                               float clampWeight) {
    lookAt_.weight = Weight(weight);
    lookAt_.bodyWeight = Weight(bodyWeight);
    lookAt_.headWeight = Weight(headWeight);
    lookAt_.eyesWeight = Weight(eyesWeight);
    lookAt_.clampWeight = Weight(clampWeight);
}

namespace {
std::atomic<bool> g_ikPasses{true};
}  // namespace

void Animator::SetIKPasses(bool run) { g_ikPasses.store(run, std::memory_order_relaxed); }

bool Animator::ikPasses() { return g_ikPasses.load(std::memory_order_relaxed); }

// The clock advances even with IK passes switched off, so state times stay the same in a headless
// run.
void Animator::LateUpdate() {
    if (hasCurrent_ && std::isfinite(speed)) stateTime_ += Time::deltaTime() * speed;
    if (!ikPasses()) return;
    for (size_t layer = 0; layer < layers.size(); ++layer)
        if (layers[layer].ikPass) RunIKPass(int(layer));
}

void Animator::RunIKPass(int layer) {
    SceneObject& obj = gameObject();
    // Components added by a callback join from the next pass on.
    const size_t count = obj.components().size();
    // The size is read again each round because a callback may remove components, and the element
    // is fetched by index because adding one may move the storage.
    for (size_t i = 0; i < count && i < obj.components().size(); ++i) {
        Component* c = obj.components()[i].get();
        if (c == this || !c->isActiveAndEnabled()) continue;
        c->OnAnimatorIK(layer);
    }
    lastPass_.frame = Time::frameCount();
    lastPass_.layer = layer;
    lastPass_.goals = goals_;
    lastPass_.lookAt = lookAt_;
    ++passCount_;
}

}  // namespace engine
