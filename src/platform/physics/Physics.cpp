/*
 * Answers scene queries by asking up to two physics worlds, the active scene's and the persistent
 * scene's, and merging their results. Single-hit queries keep the smaller distance and RaycastAll
 * sorts the joined list. setGravity writes to both worlds, while gravity reads only the active
 * scene's. InstallPhysics supplies the worlds; where none exists, queries report no hit and
 * setGravity does nothing.
 */
#include "platform/physics/Physics.h"

#include <array>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/runtime/Engine.h"

namespace engine {
namespace {

// The worlds a query searches: the active scene's, then the one of the kept objects.
std::array<PhysicsWorld*, 2> Worlds() {
    // A slot stays null without an engine, a scene or a PhysicsWorld in it, so callers test each
    // entry.
    std::array<PhysicsWorld*, 2> out{nullptr, nullptr};
    Engine* e = Engine::CurrentOrNull();
    if (!e) return out;
    if (Scene* s = e->activeScene()) out[0] = dynamic_cast<PhysicsWorld*>(s->physics());
    out[1] = dynamic_cast<PhysicsWorld*>(e->persistentScene().physics());
    return out;
}

// Registers components whose enabling already ran before the scene had this world.
void AdoptExisting(Scene& scene, PhysicsWorld& world) {
    std::vector<RigidBody*> bodies;
    std::vector<Collider*> colliders;
    for (const auto& root : scene.roots()) {
        root->GetComponentsInChildren(bodies, true);
        root->GetComponentsInChildren(colliders, true);
    }
    for (RigidBody* b : bodies)
        if (b->life().enabledCalled) world.Register(*b);
    for (Collider* c : colliders)
        if (c->life().enabledCalled) world.Register(*c);
}

void GiveWorld(Scene* scene) {
    if (!scene || scene->physics()) return;
    auto world = std::make_unique<PhysicsWorld>(*scene);
    // Taken before the move empties the pointer; the scene then owns the world, which stays at the
    // same address.
    PhysicsWorld& ref = *world;
    scene->SetPhysics(std::move(world));
    AdoptExisting(*scene, ref);
}

}  // namespace

bool Physics::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask, QueryTriggers triggers) {
    bool found = false;
    for (PhysicsWorld* w : Worlds()) {
        RaycastHit h;
        // Each world fills its own h, so a farther hit cannot overwrite a nearer one: 3 then 7
        // keeps 3. Equal distances keep the active scene's hit, and a miss in both leaves the
        // caller's hit untouched.
        if (w && w->Raycast(origin, direction, h, maxDistance, layerMask, triggers) &&
            (!found || h.distance < hit.distance)) {
            hit = h;
            found = true;
        }
    }
    return found;
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                      QueryTriggers triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                            uint32_t layerMask, QueryTriggers triggers) {
    std::vector<RaycastHit> out;
    for (PhysicsWorld* w : Worlds())
        if (w) w->RaycastAll(origin, direction, maxDistance, layerMask, triggers, out);
    // Each world appends its own run, so 2, 9 and 5 must become 2, 5, 9. Being stable, the sort
    // leaves the active scene's hits first on ties.
    std::stable_sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance < b.distance;
    });
    return out;
}

bool Physics::SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit,
                         float maxDistance, uint32_t layerMask, QueryTriggers triggers) {
    bool found = false;
    for (PhysicsWorld* w : Worlds()) {
        RaycastHit h;
        if (w && w->SphereCast(origin, radius, direction, h, maxDistance, layerMask, triggers) &&
            (!found || h.distance < hit.distance)) {
            hit = h;
            found = true;
        }
    }
    return found;
}

Vec3 Physics::gravity() {
    const auto worlds = Worlds();
    return worlds[0] ? worlds[0]->gravity() : Vec3(0.0f, -9.81f, 0.0f);
}

void Physics::setGravity(Vec3 g) {
    for (PhysicsWorld* w : Worlds())
        if (w) w->setGravity(g);
}

void InstallPhysics(Engine& engine) {
    engine.SetPhysicsFactory([](Scene& s) { return std::make_unique<PhysicsWorld>(s); });
    GiveWorld(&engine.persistentScene());
    GiveWorld(engine.activeScene());
}

}  // namespace engine
