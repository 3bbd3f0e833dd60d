/*
 * Records sliding wheels as ground strips and turns them into one mesh. SkidMarkWheels samples
 * wheel positions each physics step and passes strips to the layer found through the static
 * instance, which SkidMarks::Awake sets. Add only writes the ring and marks it dirty; LateUpdate
 * later rebuilds the whole mesh from it.
 */
#include "kit/SkidMarks.h"

#include "kit/VehicleController.h"
#include "platform/device/Application.h"
#include "platform/render/Material.h"
#include "platform/render/MeshData.h"
#include "platform/runtime/GameTime.h"
#include "platform/runtime/SceneObject.h"

namespace Kestrix {

using engine::Vec3;

void SkidMarks::Awake() {
    instance = engine::Ref<SkidMarks>(this);
    Clear();
}

void SkidMarks::Add(const Mark& mark) {
    // Add may run before Awake has sized the buffer, and the write below needs all its entries in
    // place.
    if (marks_.size() != kCapacity) marks_.assign(kCapacity, Mark{});
    marks_[next_] = mark;
    next_ = (next_ + 1) % kCapacity;
    count_ = std::min(count_ + 1, kCapacity);
    dirty_ = true;
}

void SkidMarks::Clear() {
    marks_.assign(kCapacity, Mark{});
    next_ = 0;
    count_ = 0;
    dirty_ = true;
    if (auto* filter = gameObject().GetComponent<engine::MeshFilter>()) filter->mesh.data.reset();
}

void SkidMarks::LateUpdate() {
    // Nothing is drawn without a window; the marks are kept all the same (the replay reads them).
    if (!dirty_ || engine::Application::isHeadless()) return;
    // Limits rebuilding to five times a second. The dirty flag stays set meanwhile, so marks added
    // in between appear with the next build.
    if (engine::Time::unscaledTime() < nextBuild_) return;
    nextBuild_ = engine::Time::unscaledTime() + 0.2;
    Rebuild();
}

void SkidMarks::Rebuild() {
    dirty_ = false;
    auto* filter = gameObject().GetComponent<engine::MeshFilter>();
    if (!filter) return;
    auto mesh = std::make_shared<engine::MeshData>();
    mesh->name = "SkidMarks";
    const engine::Vec4 colour{0.04f, 0.04f, 0.04f, 0.55f};
    for (size_t k = 0; k < count_; ++k) {
        // Walks from oldest to newest. With 3 marks and next_ at 3 it starts at entry 0; with a
        // full ring and next_ at 10 it starts at 10. Adding kCapacity first keeps the unsigned
        // subtraction from wrapping.
        const Mark& m = marks_[(next_ + kCapacity - count_ + k) % kCapacity];
        Vec3 along = m.to - m.from;
        along.y = 0.0f;
        // A strip without horizontal length has no direction, and normalizing it would put NaN
        // into the mesh.
        if (glm::length(along) < 1e-4f) continue;
        const Vec3 side = glm::normalize(glm::cross(engine::math::Up, along)) * (0.5f * m.width);
        const Vec3 lift(0.0f, 0.02f, 0.0f);
        const auto base = uint32_t(mesh->vertices.size());
        for (const Vec3& p : {m.from - side, m.from + side, m.to + side, m.to - side})
            mesh->vertices.push_back({p + lift, engine::math::Up, colour, engine::Vec2(0.0f)});
        // Facing up: counter-clockwise seen from above.
        mesh->indices.insert(mesh->indices.end(),
                             {base, base + 2, base + 1, base, base + 3, base + 2});
    }
    mesh->RecalculateBounds();
    filter->mesh = engine::MeshSlot{"SkidMarks", engine::MeshKind::Custom, std::move(mesh)};
}

// A strip needs two sliding steps in a row: the first only stores the wheel positions, the second
// joins them to the new ones. Dropping wasSliding_ on the early return keeps a later slide from
// being joined to a stale position.
void SkidMarkWheels::FixedUpdate() {
    SkidMarks* layer = SkidMarks::instance.get();
    const auto* vehicle = gameObject().GetComponent<VehicleController>();
    if (!layer || !vehicle || !vehicle->controllable) {
        wasSliding_ = false;
        return;
    }
    const engine::RideState& s = vehicle->ride.state();
    const bool sliding = s.wheelContact &&
                         (s.slip > slipThreshold || vehicle->handbrakeInput > 0.5f) &&
                         std::abs(s.forwardSpeed) > 3.0f;
    last_.resize(wheels.size());
    for (size_t k = 0; k < wheels.size(); ++k) {
        const engine::SceneObject* wheel = wheels[k].get();
        if (!wheel) continue;
        Vec3 at = wheel->transform().position();
        at.y = transform().position().y;
        if (sliding && wasSliding_) layer->Add({last_[k], at, width});
        last_[k] = at;
    }
    wasSliding_ = sliding;
}

}  // namespace Kestrix
