#pragma once
#include <memory>
// Base of every behaviour placed on a scene object. The engine calls the callbacks in the frame
// order written down at Engine::Tick.
#include <cstring>
#include <functional>
#include <string>

#include "platform/runtime/Ref.h"
#include "platform/runtime/Sequence.h"

namespace engine {

class SceneObject;
class Transform;
class Collider;
struct Collision;

class Component : public Lifetime {
public:
    virtual ~Component() = default;

    // Lifecycle callbacks (DESIGN: Awake → OnEnable → Start → per-frame → OnDisable → OnDestroy).
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnAnimatorIK(int /*layer*/) {}

    // Which of Update, LateUpdate and FixedUpdate the engine calls, asked once when the
    // component is registered (callbacks its type does not override are left out anyway). One
    // whose callback would do nothing for the rest of the process, whatever happens, answers
    // without it.
    enum FrameCall : unsigned char {
        kUpdateCall = 1,
        kLateUpdateCall = 2,
        kFixedUpdateCall = 4,
        kEveryFrameCall = 7
    };
    virtual unsigned char FrameCalls() const { return kEveryFrameCall; }
    // A copy of a live object is being made (Engine::Instantiate of a live object): this
    // component, freshly built by the same template, takes over what it must keep of the
    // original's state. Called before Awake.
    virtual void CopyStateFrom(const Component& /*original*/) {}
    // A component added to the live object after its template built it has no counterpart in
    // the copy; one that can be copied answers a fresh copy of itself here (not yet attached).
    virtual std::unique_ptr<Component> CloneForCopy() const { return nullptr; }

    SceneObject& gameObject() const { return *owner_; }
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Waiting sequences owned by this component.
    SequenceId StartSequence(Sequence sequence);
    void StopSequence(SequenceId id);
    void StopAllSequences();

    // Timed calls by name of operation. They survive deactivation and end with destruction.
    template <class T>
    void Invoke(void (T::*op)(), float delay) {
        ScheduleCall(
            KeyOf(op), [this, op] { (static_cast<T*>(this)->*op)(); }, delay, -1.0f);
    }
    template <class T>
    void InvokeRepeating(void (T::*op)(), float delay, float interval) {
        ScheduleCall(
            KeyOf(op), [this, op] { (static_cast<T*>(this)->*op)(); }, delay, interval);
    }
    template <class T>
    void CancelInvoke(void (T::*op)()) {
        CancelCalls(KeyOf(op));
    }
    template <class T>
    bool IsInvoking(void (T::*op)()) const {
        return HasCalls(KeyOf(op));
    }
    void CancelInvoke();  // every timed call of this component
    // Timed call of any callable, under a caller-chosen name.
    void InvokeNamed(const std::string& name, std::function<void()> fn, float delay,
                     float interval = -1.0f) {
        ScheduleCall("n:" + name, std::move(fn), delay, interval);
    }
    void CancelInvokeNamed(const std::string& name) { CancelCalls("n:" + name); }

    // Internal lifecycle state, kept by the engine.
    struct LifeState {
        bool awoken = false;
        bool started = false;
        bool enabledCalled = false;  // OnEnable delivered and not yet matched by OnDisable
        bool destroyed = false;      // OnDestroy delivered
        bool pendingDestroy = false;
        size_t registryIndex = size_t(-1);  // slot in the engine's behaviour list
    };
    LifeState& life() { return life_; }
    const LifeState& life() const { return life_; }
    void Attach(SceneObject* owner) { owner_ = owner; }
    void Kill() { EndLife(); }

private:
    template <class T>
    static std::string KeyOf(void (T::*op)()) {
        std::string key(sizeof(op) + 2, '\0');
        key[0] = 'm';
        key[1] = ':';
        std::memcpy(key.data() + 2, &op, sizeof(op));
        return key;
    }
    void ScheduleCall(std::string key, std::function<void()> fn, float delay, float interval);
    void CancelCalls(const std::string& key);
    bool HasCalls(const std::string& key) const;

    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    LifeState life_;
};

// Whether c's type overrides the callback fn; one that keeps the empty default need not be
// called. GCC can name the function a virtual call on c would reach; with other compilers every
// component counts as overriding every callback.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
#pragma GCC diagnostic ignored "-Wpedantic"
template <class... Args>
bool Overrides(Component& c, void (Component::*fn)(Args...)) {
    using Target = void (*)(Component*, Args...);
    static Component plain;  // reaches the empty defaults
    return (Target)(c.*fn) != (Target)(plain.*fn);
}
#pragma GCC diagnostic pop
#else
template <class... Args>
bool Overrides(Component&, void (Component::*)(Args...)) {
    return true;
}
#endif

}  // namespace engine
