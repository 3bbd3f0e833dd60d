// Cost of one fixed physics step of a race: eight racers (boxes and capsules) driving round a
// walled ring track of 3,072 triangles, and the opponents' sensing of seven rays per racer.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameTime.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"

using namespace engine;

namespace {

constexpr float kRadius = 150.0f;   // centre line of the ring
constexpr float kHalfWidth = 6.0f;  // road half width
constexpr float kWallHeight = 1.5f;
constexpr int kSegments = 512;  // 6 triangles each: road, inner wall, outer wall
constexpr int kRacers = 8;

// Road and both walls of a flat ring, as one static mesh on the Track layer.
void BuildTrack(Scene& scene) {
    std::vector<Vec3> v;
    std::vector<uint32_t> idx;
    for (int i = 0; i < kSegments; ++i) {
        const float a = 2.0f * std::numbers::pi_v<float> * float(i) / kSegments;
        const Vec3 dir(std::cos(a), 0, std::sin(a));
        const Vec3 in = dir * (kRadius - kHalfWidth), out = dir * (kRadius + kHalfWidth);
        v.insert(v.end(), {in, out, in + Vec3(0, kWallHeight, 0), out + Vec3(0, kWallHeight, 0)});
    }
    for (int i = 0; i < kSegments; ++i) {
        const uint32_t a = uint32_t(i * 4), b = uint32_t(((i + 1) % kSegments) * 4);
        // Faces towards the driving side: up for the road, towards the road for the walls.
        idx.insert(idx.end(), {a, b, a + 1, b, b + 1, a + 1});              // road
        idx.insert(idx.end(), {a, a + 2, b, b, a + 2, b + 2});              // inner wall
        idx.insert(idx.end(), {a + 1, b + 1, a + 3, b + 1, b + 3, a + 3});  // outer wall
    }
    SceneObject& track = scene.CreateObject("Track");
    track.setLayer(LayerMask::kTrack);
    track.AddComponent<MeshCollider>().SetMesh(std::move(v), std::move(idx));
}

struct Race {
    Race() {
        Log::SetEchoToStderr(false);
        InstallPhysics(engine);
        Scene& scene = engine.CreateEmptyScene("Bench");
        BuildTrack(scene);
        for (int i = 0; i < kRacers; ++i) {
            const float a = 0.02f * float(i);
            const float lane = -3.5f + float(i) * 1.0f;
            SceneObject& racer = scene.CreateObject("Racer" + std::to_string(i));
            racer.transform().setPosition(
                Vec3(std::cos(a) * (kRadius + lane), 0.8f, std::sin(a) * (kRadius + lane)));
            racer.transform().setRotation(math::LookRotation(Vec3(-std::sin(a), 0, std::cos(a))));
            auto& rb = racer.AddComponent<RigidBody>();
            rb.mass = 200.0f;
            rb.drag = 0.05f;
            rb.constraints = kFreezeRotationX |
                             kFreezeRotationZ;  // stays upright, as a bike controller would keep it
            SceneObject& body = racer.CreateChild("Body");
            if (i % 2) {
                auto& capsule = body.AddComponent<CapsuleCollider>();
                capsule.radius = 0.4f;
                capsule.height = 2.0f;
                capsule.direction = 2;
            } else {
                body.AddComponent<BoxCollider>().size = Vec3(0.8f, 0.8f, 2.0f);
            }
            bodies.push_back(&rb);
            lanes.push_back(lane);
        }
        world = dynamic_cast<PhysicsWorld*>(scene.physics());
        for (int i = 0; i < 50; ++i) Step();  // settle on the road and get going
    }

    // Throttle along the ring and a pull back to the racer's own line, as driving code would give.
    void Drive() {
        for (size_t i = 0; i < bodies.size(); ++i) {
            RigidBody* rb = bodies[i];
            const Vec3 p = rb->position();
            const Vec3 radial = glm::normalize(Vec3(p.x, 0, p.z));
            const Vec3 tangent(-radial.z, 0, radial.x);
            const Vec3 v = rb->velocity();
            const float speed = glm::dot(v, tangent);
            const float lateral = glm::length(Vec3(p.x, 0, p.z)) - kRadius - lanes[i];
            rb->AddForce(tangent * (30.0f - speed) * 2.0f -
                             radial * (lateral * 4.0f + glm::dot(v, radial) * 2.0f) +
                             radial * -(speed * speed / kRadius),
                         ForceMode::Acceleration);
            rb->MoveRotation(math::LookRotation(tangent));
        }
    }

    void Step() {
        Drive();
        world->Step(Time::kFixedDeltaTime);
    }

    // Seven sensing rays per racer: three forward, two at 30 degrees, two to the sides.
    int Sense() {
        int hits = 0;
        RaycastHit hit;
        for (RigidBody* rb : bodies) {
            const Vec3 origin = rb->position() + Vec3(0, 0.5f, 0);
            const Quat r = rb->rotation();
            const Vec3 fwd = r * math::Forward, right = r * math::Right;
            hits += Physics::Raycast(origin, fwd, hit, 18.0f);
            hits += Physics::Raycast(origin + right * 1.5f, fwd, hit, 18.0f);
            hits += Physics::Raycast(origin - right * 1.5f, fwd, hit, 18.0f);
            hits += Physics::Raycast(origin, math::AngleAxis(30, math::Up) * fwd, hit, 8.0f);
            hits += Physics::Raycast(origin, math::AngleAxis(-30, math::Up) * fwd, hit, 8.0f);
            hits += Physics::Raycast(origin, right, hit, 2.5f);
            hits += Physics::Raycast(origin, -right, hit, 2.5f);
        }
        return hits;
    }

    Engine engine;
    PhysicsWorld* world = nullptr;
    std::vector<RigidBody*> bodies;
    std::vector<float> lanes;  // each racer keeps to its own line
};

void BM_Step8Racers(benchmark::State& state) {
    Race race;
    for (auto _ : state) race.Step();
    state.SetItemsProcessed(state.iterations());
    // A sanity figure: racers still on the road (height and distance from the centre line).
    int onRoad = 0;
    for (RigidBody* rb : race.bodies) {
        const Vec3 p = rb->position();
        onRoad += std::fabs(p.y - 0.4f) < 0.5f &&
                  std::fabs(glm::length(Vec3(p.x, 0, p.z)) - kRadius) < kHalfWidth;
    }
    state.counters["onRoad"] = onRoad;
}
BENCHMARK(BM_Step8Racers);

void BM_Sense56Rays(benchmark::State& state) {
    Race race;
    int hits = 0;
    for (auto _ : state) benchmark::DoNotOptimize(hits += race.Sense());
    state.SetItemsProcessed(state.iterations() * kRacers * 7);
    state.counters["hits/pass"] = benchmark::Counter(double(hits) / double(state.iterations()));
}
BENCHMARK(BM_Sense56Rays);

void BM_StepAndSense(benchmark::State& state) {
    Race race;
    for (auto _ : state) {
        race.Step();
        benchmark::DoNotOptimize(race.Sense());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StepAndSense);

// Scene load: the track's triangle tree and the racers' bodies are built on the first step.
void BM_BuildRaceWorld(benchmark::State& state) {
    for (auto _ : state) {
        Engine engine;
        Log::SetEchoToStderr(false);
        InstallPhysics(engine);
        Scene& scene = engine.CreateEmptyScene("Load");
        BuildTrack(scene);
        dynamic_cast<PhysicsWorld*>(scene.physics())->Flush();
    }
}
BENCHMARK(BM_BuildRaceWorld)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
