#pragma once
// What the replay and the ghost record of a vehicle once per physics step, and how a recorded
// state is put back on a racer.
#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/runtime/Math.h"

namespace engine {
class SceneObject;
class RigidBody;
}  // namespace engine

namespace Kestrix {

class Car_Controller;
class Motorbike_Controller;

struct VehicleState {
    engine::Vec3 Position{0.0f};
    engine::Quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
    engine::Vec3 Velocity{0.0f};
    engine::Vec3 AngularVelocity{0.0f};
    float Throttle = 0.0f;
    float Brake = 0.0f;
    float Handbrake = 0.0f;  // 0 for a motorbike
    float Steer = 0.0f;
};

struct MotorbikeChassisState {
    engine::Quat chassisRot{1.0f, 0.0f, 0.0f, 0.0f};
};

// An append-only list in blocks of fixed size: a recording grows for the whole race, and
// blocks keep its memory within one block of its states (a doubling vector could hold twice
// as much) and never copy what was recorded.
template <class T, size_t BlockSize = 256>
class StateList {
public:
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void push_back(const T& value) {
        if (size_ == blocks_.size() * BlockSize) blocks_.push_back(std::make_unique<Block>());
        (*blocks_[size_ / BlockSize])[size_ % BlockSize] = value;
        ++size_;
    }
    const T& operator[](size_t k) const { return (*blocks_[k / BlockSize])[k % BlockSize]; }
    T& operator[](size_t k) { return (*blocks_[k / BlockSize])[k % BlockSize]; }
    void clear() {
        blocks_.clear();
        size_ = 0;
    }
    StateList() = default;
    StateList(StateList&&) noexcept = default;
    StateList& operator=(StateList&&) noexcept = default;
    StateList(const StateList& other) { *this = other; }
    StateList& operator=(const StateList& other) {
        if (this == &other) return *this;
        clear();
        for (size_t k = 0; k < other.size(); ++k) push_back(other[k]);
        return *this;
    }
    // Bytes held for the states (whole blocks) and for the block table.
    size_t bytesHeld() const {
        return blocks_.size() * sizeof(Block) + blocks_.capacity() * sizeof(std::unique_ptr<Block>);
    }

private:
    using Block = std::array<T, BlockSize>;
    std::vector<std::unique_ptr<Block>> blocks_;
    size_t size_ = 0;
};

// The racer's current state from its body and kit controller (car or motorbike). The recorders
// pass the body they keep (looking it up each step costs as much as the rest).
VehicleState CaptureVehicleState(const engine::SceneObject& racer, const Car_Controller* car,
                                 const Motorbike_Controller* bike, const engine::RigidBody* body);
VehicleState CaptureVehicleState(const engine::SceneObject& racer, const Car_Controller* car,
                                 const Motorbike_Controller* bike);
// Puts state on the racer: at normal speed through its body (a placement the next physics step
// moves on from, velocities as recorded), otherwise placed directly with the body kinematic.
// The four inputs go to the kit controller.
void ApplyVehicleState(engine::SceneObject& racer, Car_Controller* car, Motorbike_Controller* bike,
                       const VehicleState& state, bool normalSpeed);

}  // namespace Kestrix
