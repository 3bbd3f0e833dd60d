#pragma once
// Weak references between scene objects and components. A Ref reads empty once its target has
// been destroyed (including with its scene); the check is a generation test on a shared token,
// so a Ref never dangles.
#include <memory>

namespace engine {

struct LifeToken {};

// Base of everything a Ref can point at.
class Lifetime {
public:
    Lifetime() : token_(std::make_shared<LifeToken>()) {}
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;
    virtual ~Lifetime() = default;

    std::weak_ptr<LifeToken> LifeHandle() const { return token_; }
    bool IsDead() const { return !token_; }

protected:
    // Called at destruction; every Ref to this object reads empty from here on.
    void EndLife() { token_.reset(); }

private:
    std::shared_ptr<LifeToken> token_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {
        if (target) life_ = target->LifeHandle();
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : Ref(static_cast<T*>(other.get())) {}

    T* get() const { return (ptr_ && !life_.expired()) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() {
        ptr_ = nullptr;
        life_.reset();
    }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<LifeToken> life_;
};

// True when the reference names a live object (the callers' "present" test).
template <class T>
bool IsLive(const Ref<T>& r) {
    return static_cast<bool>(r);
}

}  // namespace engine
