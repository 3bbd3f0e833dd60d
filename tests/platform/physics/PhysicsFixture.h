/*
 * Each test built on PhysicsTest runs in its own engine, with physics installed and one empty
 * scene. The builders add objects to that scene, Step advances it by whole fixed steps, and
 * EventLog components append their callbacks to a shared list that Count searches. The builders
 * return references to components and objects that the scene owns, so these are good only until
 * the object is destroyed.
 */
#pragma once
// A live scene with physics, and small builders for the objects the tests need.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameTime.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"

namespace physics_test {

using namespace engine;

// Writes every trigger and collision callback it receives as "name.kind:other".
struct EventLog : Component {
    // Borrowed and written without a null check. Several logs may share one list, which then also
    // records the order of callbacks between objects.
    std::vector<std::string>* out = nullptr;
    std::string name;
    // Stays at -1 until the first collision; each later one overwrites this and the two fields
    // below, so only the latest hit is kept.
    float lastSpeed = -1.0f;
    Vec3 lastRelativeVelocity{0.0f};
    std::vector<ContactPoint> lastContacts;

    EventLog(std::vector<std::string>* o, std::string n) : out(o), name(std::move(n)) {}
    // A log named "Ball" that hits "Ground" writes "Ball.hit:Ground".
    void Note(const char* kind, const SceneObject& other) {
        out->push_back(name + "." + kind + ":" + other.name());
    }
    void OnTriggerEnter(Collider& c) override { Note("enter", c.gameObject()); }
    void OnTriggerStay(Collider& c) override { Note("stay", c.gameObject()); }
    void OnTriggerExit(Collider& c) override { Note("exit", c.gameObject()); }
    void OnCollisionEnter(const Collision& c) override {
        Note("hit", *c.gameObject());
        lastSpeed = c.relativeSpeed();
        lastRelativeVelocity = c.relativeVelocity;
        lastContacts = c.contacts;
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() {
        Log::SetEchoToStderr(false);
        // Physics is installed before the scene is created, so that the scene comes with a physics
        // world.
        InstallPhysics(engine);
        scene = &engine.CreateEmptyScene("T");
    }

    // Relies on the physics installed in the constructor; for another kind of world the cast would
    // give null.
    PhysicsWorld& world() { return *dynamic_cast<PhysicsWorld*>(scene->physics()); }
    // One frame of exactly one fixed step.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) engine.Tick(Time::kFixedDeltaTime);
    }

    // Without a RigidBody the box never moves. `pos` is its centre and `size` its full edges:
    // centre y -0.5 and height 1 put the top at y = 0.
    SceneObject& StaticBox(const std::string& name, Vec3 pos, Vec3 size, int layer = 0,
                           bool trigger = false) {
        SceneObject& o = scene->CreateObject(name);
        o.transform().setPosition(pos);
        o.setLayer(layer);
        auto& box = o.AddComponent<BoxCollider>();
        box.size = size;
        box.isTrigger = trigger;
        return o;
    }
    // The body is dynamic and subject to gravity unless the test changes it on the returned
    // reference.
    RigidBody& BodyBox(const std::string& name, Vec3 pos, Vec3 size, float mass = 1.0f,
                       int layer = 0) {
        SceneObject& o = scene->CreateObject(name);
        o.transform().setPosition(pos);
        o.setLayer(layer);
        o.AddComponent<BoxCollider>().size = size;
        auto& rb = o.AddComponent<RigidBody>();
        rb.mass = mass;
        return rb;
    }
    RigidBody& BodySphere(const std::string& name, Vec3 pos, float radius, float mass = 1.0f,
                          int layer = 0) {
        SceneObject& o = scene->CreateObject(name);
        o.transform().setPosition(pos);
        o.setLayer(layer);
        o.AddComponent<SphereCollider>().radius = radius;
        auto& rb = o.AddComponent<RigidBody>();
        rb.mass = mass;
        return rb;
    }
    // A flat square of quads at height y, cells x cells, each `cell` metres, on the Track layer.
    MeshCollider& FlatTrack(float y, int cells = 20, float cell = 2.0f) {
        SceneObject& o = scene->CreateObject("Track");
        o.setLayer(LayerMask::kTrack);
        std::vector<Vec3> v;
        std::vector<uint32_t> idx;
        // Centres the square on the origin: 4 cells of 2 m run from -4 to 4, with 25 vertices and
        // 32 triangles.
        const float half = cells * cell * 0.5f;
        for (int z = 0; z <= cells; ++z)
            for (int x = 0; x <= cells; ++x) v.push_back(Vec3(x * cell - half, y, z * cell - half));
        for (int z = 0; z < cells; ++z)
            for (int x = 0; x < cells; ++x) {
                // a and b are neighbours along x, c and d the same pair one row further in z. With
                // 4 cells a row has 5 vertices, so cell (1, 1) uses 6, 7, 11 and 12.
                const uint32_t a = uint32_t(z * (cells + 1) + x), b = a + 1,
                               c = a + uint32_t(cells + 1), d = c + 1;
                // Both triangles wind so that their right-hand normal points up; swapping two
                // indices would turn a face downwards.
                idx.insert(idx.end(), {a, c, b, b, c, d});
            }
        auto& mesh = o.AddComponent<MeshCollider>();
        mesh.SetMesh(std::move(v), std::move(idx));
        return mesh;
    }
    // Whole entries are compared, so the name, kind and other object must all match.
    size_t Count(const std::string& e) const {
        return size_t(std::count(events.begin(), events.end(), e));
    }

    Engine engine;
    Scene* scene = nullptr;
    std::vector<std::string> events;
};

}  // namespace physics_test
