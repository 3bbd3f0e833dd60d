/*
 * Derives exhaust, flame, dust, sparks and skid marks from how far each racer moved since the last
 * frame. LateUpdate runs the steps in order: it drops and adds racers, lets FollowRacer emit
 * particles and marks for them, ages and moves the particles, and then has Rebuild rewrite both
 * meshes. AddRaceEffects gives the component and the two drawn parts the same mesh data, which is
 * why that data is refilled in place and not replaced.
 */
#include "scenes/RaceEffects.h"

#include <algorithm>
#include <cmath>

#include "platform/packages/BikePhysicsController.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Scene.h"
#include "platform/runtime/SceneObject.h"
#include "race/Statistics.h"
#include "scenes/SurfaceMaterials.h"

namespace scenes {

using engine::SceneObject;
using engine::Vec3;
using engine::Vec4;

namespace {

constexpr float kSkidBraking = 7.0f;  // m/s^2 of slowing that leaves rubber on the road
const Vec3 kExhaust(0.22f, 0.56f, -0.88f);
const Vec3 kRearContact(0.0f, 0.02f, -0.68f);

// `t` runs from 0 at birth to 1 at the end of life, where the alpha of each kind reaches 0: smoke
// at t = 0.5 has 0.14.
Vec4 Colour(RaceEffects::Kind kind, float t) {
    switch (kind) {
        case RaceEffects::Kind::Smoke: return {0.62f, 0.62f, 0.65f, 0.28f * (1.0f - t)};
        case RaceEffects::Kind::Flame:
            return glm::mix(Vec4(0.75f, 0.85f, 1.0f, 0.9f), Vec4(1.0f, 0.45f, 0.1f, 0.0f), t);
        case RaceEffects::Kind::Dust: return {0.58f, 0.48f, 0.34f, 0.45f * (1.0f - t)};
        case RaceEffects::Kind::Spark: return {1.0f, 0.8f - 0.5f * t, 0.3f, 1.0f - t};
    }
    return Vec4(1.0f);
}

SceneObject& EffectPart(SceneObject& parent, const char* name, engine::MeshDataRef mesh,
                        engine::TextureRef texture = nullptr) {
    SceneObject& obj = parent.CreateChild(name);
    obj.AddComponent<engine::MeshFilter>().mesh =
        engine::MeshSlot{name, engine::MeshKind::Custom, std::move(mesh)};
    auto material = std::make_shared<engine::Material>(name, "Unlit/Transparent");
    material->mainTexture = std::move(texture);
    auto& r = obj.AddComponent<engine::Renderer>();
    r.setSharedMaterial(material);
    r.castShadows = false;
    return obj;
}

}  // namespace

// A 32-bit xorshift: the state must not be zero, since zero would stay zero, and the start value
// of seed_ is not. The low 24 bits are divided by their largest value, so results run from 0 to 1
// with both ends included.
float RaceEffects::Unit() {
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    return float(seed_ & 0xffffffu) / float(0xffffff);
}

size_t RaceEffects::count(Kind kind) const {
    return size_t(std::count_if(live_.begin(), live_.end(),
                                [&](const Particle& p) { return p.kind == kind; }));
}

void RaceEffects::Emit(Kind kind, Vec3 at, Vec3 velocity, float life, float size) {
    // At the limit new particles are dropped, not old ones; room comes back as the live ones
    // expire.
    if (live_.size() >= maxParticles) return;
    live_.push_back(Particle{kind, at, velocity, 0.0f, life, size});
}

void RaceEffects::FollowRacer(Tracked& t, float dt) {
    SceneObject* racer = t.racer.get();
    if (!racer) return;
    const engine::Transform& tr = racer->transform();
    const Vec3 at = tr.position();
    const Vec3 forward = tr.forward(), right = tr.right();
    // Signed speed along the bike's heading, negative when it rolls back. dt must be above zero,
    // which LateUpdate ensures.
    const float speed = glm::dot(at - t.last, forward) / dt;
    if (glm::distance(at, t.last) > 30.0f) {  // a respawn: no trail across the map
        t.last = at;
        t.speed = 0.0f;
        t.skidding = false;
        return;
    }
    // Going from 20 to 19.8 m/s in 0.02 s is 10 m/s^2, over the skid limit. After a respawn the
    // stored speed is 0, so a bike then moving forward counts as speeding up and leaves no false
    // mark.
    const float slowing = (t.speed - speed) / dt;
    t.last = at;
    t.speed = speed;
    const Vec3 moving = forward * speed;
    auto local = [&](Vec3 p) { return at + right * p.x + Vec3(0, p.y, 0) + forward * p.z; };

    // Exhaust: thickest at a standstill and pulling away, thinning out at speed (blended
    // puffs right in front of the chase camera are the dearest pixels of the frame).
    t.smoke += dt * std::max(2.0f, 10.0f - 0.4f * std::abs(speed));
    // The rate above is in puffs per second: 10 at rest, 6 at 10 m/s and 2 from 20 m/s on. Whole
    // puffs are spent and the fraction is carried over, so the rate does not depend on the frame
    // length.
    for (; t.smoke >= 1.0f; t.smoke -= 1.0f)
        Emit(Kind::Smoke, local(kExhaust),
             moving * 0.3f - forward * 1.5f + Vec3(0, 0.6f, 0) +
                 Vec3(Unit() - 0.5f, Unit() * 0.3f, Unit() - 0.5f),
             0.9f, 0.14f);
    // Nitrous: the flame out of the exhaust while the boost runs.
    if (const auto* bike = racer->GetComponent<engine::BikePhysicsController>();
        bike && bike->flameShown())
        for (int k = 0; k < 3; ++k)
            Emit(Kind::Flame, local(kExhaust) - forward * (0.1f * float(k)),
                 moving - forward * (6.0f + 3.0f * Unit()), 0.12f, 0.16f);

    // Off the road: dust from the rear wheel.
    const float offset = DistanceToLine(line, at);
    if (offset > profile.halfRoad() + profile.kerbWidth && std::abs(speed) > 3.0f) {
        // Speed times dt is distance, so this gives 1.2 puffs per metre travelled, not per second.
        t.dust += dt * std::abs(speed) * 1.2f;
        for (; t.dust >= 1.0f; t.dust -= 1.0f)
            Emit(
                Kind::Dust, local(kRearContact),
                moving * 0.2f + Vec3(1.6f * (Unit() - 0.5f), 0.8f + Unit(), 1.6f * (Unit() - 0.5f)),
                1.4f, 0.35f);
    }
    // Against a wall: sparks.
    if (offset > profile.barrierOffset() - 0.9f && std::abs(speed) > 4.0f) {
        t.spark += dt * 60.0f;
        const float side = glm::dot(line.right[0], right) >= 0.0f ? 1.0f : -1.0f;
        for (; t.spark >= 1.0f; t.spark -= 1.0f)
            Emit(
                Kind::Spark, local(Vec3(0.35f * side, 0.4f, 0.0f)),
                moving * 0.6f + Vec3(3.0f * (Unit() - 0.5f), 2.0f * Unit(), 3.0f * (Unit() - 0.5f)),
                0.35f, 0.05f);
    }
    // Hard braking on the road: rubber.
    const bool skid =
        slowing > kSkidBraking && speed > 3.0f && offset < profile.halfRoad() + profile.kerbWidth;
    const Vec3 contact = local(kRearContact);
    // The first skidding frame only notes where the mark starts. Later frames add a segment once
    // the wheel has moved more than 0.4 m and start the next one at its end, so the strip has no
    // gaps: at 20 m/s and 60 frames a second that is every second frame, about 0.67 m.
    if (skid && t.skidding && glm::distance(contact, t.skidFrom) > 0.4f) {
        Skid s{t.skidFrom, contact, right * 0.09f};
        if (skidMarks_.size() < maxSkidSegments) {
            skidMarks_.push_back(s);
        } else {
            // When the list is full its oldest mark is overwritten. maxSkidSegments must stay
            // above zero, as it is the divisor here.
            skidMarks_[skidNext_] = s;
            skidNext_ = (skidNext_ + 1) % maxSkidSegments;
        }
        t.skidFrom = contact;
    } else if (skid && !t.skidding) {
        t.skidFrom = contact;
    }
    t.skidding = skid;
}

void RaceEffects::LateUpdate() {
    const float dt = engine::Engine::Current().time().deltaTime;
    engine::Scene* scene = gameObject().scene();
    // Stopped time leaves both meshes as they are, and FollowRacer could not divide by a dt of
    // zero.
    if (!scene || dt <= 0.0f) return;
    // Racers come and go (spawns, knockouts): follow the live ones.
    tracked_.erase(
        std::remove_if(tracked_.begin(), tracked_.end(), [](const Tracked& t) { return !t.racer; }),
        tracked_.end());
    for (const auto& root : scene->roots()) {
        // Racers are looked for among the scene's root objects only and known by their Statistics.
        // A new one starts with its present position as `last`, which keeps its first speed from
        // being measured from the origin.
        if (!root->GetComponent<Kestrix::Statistics>() || !root->activeInHierarchy()) continue;
        const bool known = std::any_of(tracked_.begin(), tracked_.end(), [&](const Tracked& t) {
            return t.racer.get() == root.get();
        });
        if (!known)
            tracked_.push_back(
                Tracked{engine::Ref<SceneObject>(root.get()), root->transform().position()});
    }
    for (Tracked& t : tracked_) FollowRacer(t, dt);
    for (Particle& p : live_) {
        p.age += dt;
        p.position += p.velocity * dt;
        // Sparks fall; puffs slow down instead, by 3% in a 0.02 s frame, and the floor at 0 keeps
        // a very long frame from reversing them.
        if (p.kind == Kind::Spark) p.velocity.y -= 9.8f * dt;
        if (p.kind == Kind::Smoke || p.kind == Kind::Dust)
            p.velocity *= std::max(0.0f, 1.0f - 1.5f * dt);
    }
    // Erasing before Rebuild keeps age below life there, so a life of zero never becomes a
    // divisor.
    live_.erase(std::remove_if(live_.begin(), live_.end(),
                               [](const Particle& p) { return p.age >= p.life; }),
                live_.end());
    Rebuild();
}

void RaceEffects::Rebuild() {
    engine::Camera* camera = engine::Camera::main();
    // Without a camera the quads face along the world axes, and the far-off eye keeps the distance
    // test from skipping them.
    Vec3 right(1, 0, 0), up(0, 1, 0), eye(1e9f);
    if (camera) {
        right = camera->transform().right();
        up = camera->transform().up();
        eye = camera->transform().position();
    }
    if (particles) {
        engine::MeshData& m = *particles;
        m.vertices.clear();
        m.indices.clear();
        for (const Particle& p : live_) {
            // Too close to the lens to read as anything but a grey veil.
            if (glm::distance(p.position, eye) < 2.5f) continue;
            const float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
            // `size` is half the width of the quad: smoke starts 0.28 across and grows towards 2.8
            // times that.
            const float grow =
                p.kind == Kind::Smoke || p.kind == Kind::Dust ? 1.0f + 1.8f * t : 1.0f;
            const float s = p.size * grow;
            const Vec4 c = Colour(p.kind, t);
            const Vec3 r = right * s, u = up * s;
            // Sparks are streaks along their flight.
            const Vec3 along = p.kind == Kind::Spark ? -p.velocity * 0.03f : Vec3(0.0f);
            const auto base = uint32_t(m.vertices.size());
            const Vec3 n = -glm::cross(right, up);
            // Only the two lower corners are shifted back against the flight, so a spark at 5 m/s
            // is drawn out by 0.15 m. The order of the corners matches the texture coordinates
            // below.
            const Vec3 corners[4] = {p.position - r - u + along, p.position - r + u,
                                     p.position + r + u, p.position + r - u + along};
            const engine::Vec2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            for (int k = 0; k < 4; ++k)
                m.vertices.push_back(engine::MeshVertex{corners[k], n, c, uvs[k]});
            // Seen from the camera either way round: both windings.
            for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u, 0u, 2u, 1u, 0u, 3u, 2u})
                m.indices.push_back(base + k);
        }
        m.RecalculateBounds();
        ++m.revision;
    }
    if (skids) {
        engine::MeshData& m = *skids;
        m.vertices.clear();
        m.indices.clear();
        const Vec4 c{0.05f, 0.05f, 0.05f, 0.55f};
        for (const Skid& s : skidMarks_) {
            const auto base = uint32_t(m.vertices.size());
            // Lifted off the road so that the two surfaces don't flicker through each other.
            const Vec3 lift(0, 0.015f, 0);
            for (const Vec3& corner : {s.a - s.right + lift, s.b - s.right + lift,
                                       s.b + s.right + lift, s.a + s.right + lift})
                m.vertices.push_back(
                    engine::MeshVertex{corner, Vec3(0, 1, 0), c, engine::Vec2(0.0f)});
            for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u, 0u, 2u, 1u, 0u, 3u, 2u})
                m.indices.push_back(base + k);
        }
        m.RecalculateBounds();
        ++m.revision;
    }
}

void AddRaceEffects(SceneObject& scenery, const CentreLine& line, const TrackProfile& profile) {
    // A second call changes nothing, even with another line or profile. The line must hold at
    // least one point, since FollowRacer reads right[0] near a wall.
    if (scenery.Find("Effects")) return;
    SceneObject& root = scenery.CreateChild("Effects");
    auto& fx = root.AddComponent<RaceEffects>();
    fx.line = line;
    fx.profile = profile;
    fx.particles = std::make_shared<engine::MeshData>();
    fx.particles->name = "Particles";
    fx.particles->revision = 1;
    fx.skids = std::make_shared<engine::MeshData>();
    fx.skids->name = "SkidMarks";
    fx.skids->revision = 1;
    EffectPart(root, "SkidMarks", fx.skids);
    EffectPart(root, "Particles", fx.particles, PuffTexture());
}

}  // namespace scenes
