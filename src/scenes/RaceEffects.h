#pragma once
// Particles and marks of a race, for every racer, worked out from how the racers move: grey
// exhaust puffs, a blue-white nitrous flame while a boost runs, dust thrown up off the road,
// sparks where a bike scrapes a wall, and dark skid marks laid on the road under hard
// braking. All are billboards or flat strips in two meshes rebuilt each frame (one draw call
// each). Uses a private random source: the game's seeded one never moves for looks.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/MeshData.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"
#include "scenes/TrackMeshes.h"

namespace engine {
class SceneObject;
}

namespace scenes {

class RaceEffects : public engine::Component {
public:
    void LateUpdate() override;

    CentreLine line;  // to tell road from grass and find the walls
    TrackProfile profile;
    std::shared_ptr<engine::MeshData> particles, skids;  // drawn by the "Effects" parts
    size_t maxParticles = 700;
    size_t maxSkidSegments = 500;

    enum class Kind { Smoke, Flame, Dust, Spark };
    size_t liveParticles() const { return live_.size(); }
    size_t count(Kind kind) const;
    size_t skidSegments() const { return skidMarks_.size(); }

private:
    struct Particle {
        Kind kind;
        engine::Vec3 position, velocity;
        float age = 0.0f, life = 1.0f, size = 0.3f;
    };
    struct Tracked {
        engine::Ref<engine::SceneObject> racer;
        engine::Vec3 last{0.0f};
        float speed = 0.0f, smoke = 0.0f, dust = 0.0f, spark = 0.0f;
        bool skidding = false;
        engine::Vec3 skidFrom{0.0f};
    };
    struct Skid {
        engine::Vec3 a, b, right;
    };

    void Emit(Kind kind, engine::Vec3 at, engine::Vec3 velocity, float life, float size);
    float Unit();
    void FollowRacer(Tracked& t, float dt);
    void Rebuild();

    std::vector<Particle> live_;
    std::vector<Tracked> tracked_;
    std::vector<Skid> skidMarks_;
    size_t skidNext_ = 0;
    uint32_t seed_ = 0x9e3779b9u;
};

// Adds the "Effects" parts and their controller under the scenery root.
void AddRaceEffects(engine::SceneObject& scenery, const CentreLine& line,
                    const TrackProfile& profile);

}  // namespace scenes
