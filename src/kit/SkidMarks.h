#pragma once
// The kit's skid marks: one scene-wide mark layer (SkidMarks, on a scene object of its own) and,
// on each vehicle, the wheels that leave marks while they slide (SkidMarkWheels). Marks are
// short dark strips on the ground in a ring of kCapacity entries: the oldest go first. The
// replay clears them when it starts from the beginning.
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"

namespace engine {
class SceneObject;
}

namespace Kestrix {

class SkidMarks : public engine::Component {
public:
    static inline engine::Ref<SkidMarks> instance;
    static constexpr size_t kCapacity = 4096;

    struct Mark {
        engine::Vec3 from{0.0f}, to{0.0f};
        float width = 0.25f;
    };

    void Awake() override;
    void LateUpdate() override;

    void Add(const Mark& mark);
    // Empties the layer: its mesh, and a fresh buffer of kCapacity entries.
    void Clear();
    size_t count() const { return count_; }
    const std::vector<Mark>& marks() const { return marks_; }

private:
    void Rebuild();
    std::vector<Mark> marks_;
    size_t next_ = 0;
    size_t count_ = 0;
    bool dirty_ = false;
    double nextBuild_ = 0.0;
};

class SkidMarkWheels : public engine::Component {
public:
    std::vector<engine::Ref<engine::SceneObject>> wheels;
    float slipThreshold = 0.3f;  // sideways slip (0..1) from which a wheel leaves a mark
    float width = 0.25f;

    void FixedUpdate() override;

private:
    std::vector<engine::Vec3> last_;
    bool wasSliding_ = false;
};

}  // namespace Kestrix
