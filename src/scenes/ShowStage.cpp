/*
 * Sets up a small display stage: a round deck with a coloured rim, a slow side-to-side turn for an
 * object, and a light for the scene. The two Add functions look for their object by name first and
 * return if it is there, so repeated calls do not stack copies.
 */
#include "scenes/ShowStage.h"

#include <cmath>

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/runtime/GameTime.h"
#include "platform/runtime/Scene.h"
#include "platform/runtime/SceneObject.h"
#include "scenes/SurfaceMaterials.h"

namespace scenes {

using engine::SceneObject;
using engine::Vec3;
using engine::Vec4;

void AddShowStage(SceneObject& parent, float radius) {
    if (parent.Find("ShowStage")) return;
    SceneObject& stage = parent.CreateChild("ShowStage");

    engine::MeshBuilder b("ShowStage");
    b.BeginSubMesh();  // floor
    b.AddDisc(engine::Place(Vec3(0, -0.02f, 0)), radius, 48, Vec4(0.55f, 0.56f, 0.6f, 1.0f));
    b.BeginSubMesh();  // rim
    // Slightly wider than the floor, so it shows as a ring round the edge.
    b.AddCylinder(engine::Place(Vec3(0, -0.1f, 0)), radius + 0.06f, 0.1f, 48,
                  Vec4(0.95f, 0.3f, 0.15f, 1.0f));
    auto floor = MakeSurfaceMaterial("Concrete");
    floor->mainTextureScale = engine::Vec2(0.4f);
    auto rim = std::make_shared<engine::Material>("StageRim", "Unlit/Color");
    SceneObject& deck = stage.CreateChild("Deck");
    deck.AddComponent<engine::MeshFilter>().mesh =
        engine::MeshSlot{"ShowStage", engine::MeshKind::Custom, b.Build()};
    auto& renderer = deck.AddComponent<engine::Renderer>();
    // Same order as the sub-meshes above: floor, then rim.
    renderer.setSharedMaterials({floor, rim});
    renderer.castShadows = false;
}

// Keeps the starting heading, so the swing goes round it and not round zero.
void StageSway::Start() { base_ = transform().localEulerAngles().y; }

void StageSway::Update() {
    // Wrapping at a whole period leaves the sine unbroken and the clock small; `period` must not
    // be zero.
    clock_ = std::fmod(clock_ + engine::Time::deltaTime(), period);
    // The swing peaks at `degrees` a quarter of the way through the period and at -`degrees` at
    // three quarters.
    const float swing = degrees * std::sin(6.2831853f * clock_ / period);
    transform().setLocalEulerAngles(Vec3(0, base_ + swing, 0));
}

void AddStageLight(engine::Scene& scene, engine::Camera* view) {
    // Only root objects are checked, and finding one also skips the far-plane change below.
    for (const auto& r : scene.roots())
        if (r->name() == "StageLight") return;
    SceneObject& key = scene.CreateObject("StageLight");
    key.transform().setEulerAngles(Vec3(48.0f, 35.0f, 0.0f));
    auto& light = key.AddComponent<engine::Light>();
    light.intensity = 1.1f;
    light.ambientSky = Vec3(0.36f, 0.38f, 0.44f);
    light.ambientGround = Vec3(0.16f, 0.15f, 0.14f);

    if (view) view->farClipPlane = 40.0f;
}

}  // namespace scenes
