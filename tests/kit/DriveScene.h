#pragma once
// A flat test ground for the vehicle layer: a road rectangle on the "Track" layer, grass
// (a penalty surface) around it, optional walls, and vehicles built the way the race's racer
// templates build them (an upright body held at ride height, a capsule shell, a leaning visual
// body).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "kit/VehicleController.h"
#include "platform/packages/BikePhysicsController.h"
#include "platform/packages/RideModel.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameTime.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/store/PreferenceStore.h"
#include "support/FreshGame.h"

namespace drive_test {

using namespace engine;

inline SceneObject& Surface(Scene& scene, const std::string& name, float x0, float x1, float z0,
                            float z1, float y, const char* tag = nullptr) {
    SceneObject& obj = scene.CreateObject(name);
    obj.setLayer(LayerMask::kTrack);
    if (tag) obj.setTag(tag);
    auto& mesh = obj.AddComponent<MeshCollider>();
    mesh.SetMesh({Vec3(x0, y, z0), Vec3(x1, y, z0), Vec3(x1, y, z1), Vec3(x0, y, z1)},
                 {0, 1, 2, 0, 2, 3});
    return obj;
}

// A straight slope along +z from (x0..x1, y0 at z0) to (x0..x1, y1 at z1), on the "Track" layer.
inline SceneObject& Slope(Scene& scene, const std::string& name, float x0, float x1, float z0,
                          float z1, float y0, float y1) {
    SceneObject& obj = scene.CreateObject(name);
    obj.setLayer(LayerMask::kTrack);
    auto& mesh = obj.AddComponent<MeshCollider>();
    mesh.SetMesh({Vec3(x0, y0, z0), Vec3(x1, y0, z0), Vec3(x1, y1, z1), Vec3(x0, y1, z1)},
                 {0, 2, 1, 0, 3, 2});
    return obj;
}

// A wall along z at x (from z0 to z1), frictionless and made of 4 m panels like the race's walls,
// facing the road at x = 0.
inline SceneObject& WallAlongZ(Scene& scene, float x, float z0, float z1) {
    SceneObject& obj = scene.CreateObject("Wall");
    obj.setLayer(LayerMask::kDefault);  // as the race's walls: solid, not ground
    auto& mesh = obj.AddComponent<MeshCollider>();
    std::vector<Vec3> v;
    std::vector<uint32_t> idx;
    for (float z = z0; z <= z1 + 1e-3f; z += 4.0f) {
        v.push_back(Vec3(x, -0.3f, z));
        v.push_back(Vec3(x, 3.2f, z));
    }
    for (uint32_t k = 0; k + 3 < v.size(); k += 2)
        idx.insert(idx.end(), {k, k + 1, k + 3, k, k + 3, k + 2});
    mesh.SetMesh(std::move(v), std::move(idx));
    mesh.material.friction = 0.0f;
    mesh.material.frictionCombine = MaterialCombine::Minimum;
    return obj;
}

enum class Kind { Car, Bike, CareerBike };

class DriveTest : public ::testing::Test, protected testsupport::FreshGame {
protected:
    DriveTest() {
        Log::SetEchoToStderr(false);
        InstallPhysics(engine);
        scene = &engine.CreateEmptyScene("Drive");
        // Road: 40 m wide along +z; grass everywhere around it, just below.
        Surface(*scene, "Road", -20.0f, 20.0f, -100.0f, 2000.0f, 0.0f);
        Surface(*scene, "Grass", -3000.0f, 3000.0f, -3000.0f, 3000.0f, -0.05f, kPenaltySurfaceTag);
    }
    ~DriveTest() override { Log::SetEchoToStderr(true); }

    SceneObject& Vehicle(Kind kind, Vec3 position, float yaw = 0.0f,
                         const std::string& name = "Racer") {
        SceneObject& root = scene->CreateObject(name);
        root.transform().SetPositionAndRotation(position, math::Euler(0, yaw, 0));
        auto& body = root.AddComponent<RigidBody>();
        body.mass = 220.0f;
        body.angularDrag = 0.0f;
        body.constraints = kFreezeRotationX | kFreezeRotationZ | kFreezePositionY;
        auto& shell = root.CreateChild("Collider").AddComponent<CapsuleCollider>();
        shell.radius = 0.45f;
        shell.height = 2.0f;
        shell.direction = 2;
        shell.center = Vec3(0.0f, 0.75f, 0.0f);
        SceneObject& visual = root.CreateChild("Body");
        switch (kind) {
            case Kind::Car: {
                auto& car = root.AddComponent<Kestrix::Car_Controller>();
                car.leanBody = Ref<SceneObject>(&visual);
                car.controllable = true;
                break;
            }
            case Kind::Bike: {
                auto& bike = root.AddComponent<Kestrix::Motorbike_Controller>();
                bike.leanBody = Ref<SceneObject>(&visual);
                bike.controllable = true;
                break;
            }
            case Kind::CareerBike: {
                auto& package = root.AddComponent<BikePhysicsController>();
                package.leanBody = Ref<SceneObject>(&visual);
                root.AddComponent<Kestrix::Motorbike_Controller>().controllable = true;
                break;
            }
        }
        return root;
    }
    static Kestrix::VehicleController& Controller(SceneObject& v) {
        if (auto* b = v.GetComponent<Kestrix::Motorbike_Controller>()) return *b;
        return *v.GetComponent<Kestrix::Car_Controller>();
    }

    // Frames of exactly one physics step each.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Tick(Time::kFixedDeltaTime);
    }
    void Seconds(float s) { Steps(int(std::lround(s / Time::kFixedDeltaTime))); }

    Scene* scene = nullptr;
};

}  // namespace drive_test
