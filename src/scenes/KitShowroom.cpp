#include "scenes/KitShowroom.h"

#include <algorithm>
#include <memory>

#include "platform/audio/AudioListener.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshBuilder.h"
#include "platform/runtime/Scene.h"
#include "scenes/RacerLooks.h"

namespace scenes {

using engine::MeshBuilder;
using engine::Place;
using engine::SceneObject;
using engine::Vec3;
using engine::Vec4;

namespace {

const Vec4 kWhite{1.0f};
const Vec4 kDark{0.1f, 0.1f, 0.12f, 1.0f};

// A low-poly coupe along +z, wheels on the ground; sub-meshes: 0 body, 1 trim, 2 rims.
engine::MeshDataRef CarMesh() {
    static const engine::MeshDataRef mesh = [] {
        MeshBuilder b("KitCar");
        b.BeginSubMesh();  // body
        b.AddBox(Place(Vec3(0, 0.6f, 0)), Vec3(1.8f, 0.46f, 4.2f), kWhite);
        b.AddBox(Place(Vec3(0, 0.42f, 1.7f), Vec3(12, 0, 0)), Vec3(1.7f, 0.3f, 0.9f), kWhite);  // nose
        b.AddBox(Place(Vec3(0, 0.98f, -0.25f), Vec3(-4, 0, 0)), Vec3(1.5f, 0.45f, 2.0f), kWhite);
        b.AddBox(Place(Vec3(0, 0.88f, -2.0f)), Vec3(1.6f, 0.08f, 0.35f), kWhite);  // wing
        b.BeginSubMesh();  // trim: glass, tyres, grille
        b.AddBox(Place(Vec3(0, 1.0f, -0.25f), Vec3(-4, 0, 0)), Vec3(1.52f, 0.32f, 1.8f), kDark);
        b.AddBox(Place(Vec3(0, 0.45f, 2.11f)), Vec3(1.2f, 0.18f, 0.02f), kDark);
        for (float x : {-0.95f, 0.95f})
            for (float z : {-1.35f, 1.35f})
                b.AddCylinder(Place(Vec3(x, 0.36f, z), Vec3(0, 0, 90)), 0.36f, 0.28f, 16, kDark);
        b.BeginSubMesh();  // rims
        for (float x : {-1.1f, 1.1f})
            for (float z : {-1.35f, 1.35f})
                b.AddCylinder(Place(Vec3(x, 0.36f, z), Vec3(0, 0, 90)), 0.22f, 0.02f, 12, kWhite);
        return b.Build();
    }();
    return mesh;
}

}  // namespace

SceneObject& BuildShowroomStage(engine::Scene& scene) {
    SceneObject& view = scene.CreateObject("ShowroomCamera");
    view.transform().setPosition(Vec3(0, 2.0f, -7.2f));
    view.transform().LookAt(Vec3(0, 0.6f, 0));
    auto& camera = view.AddComponent<engine::Camera>();
    camera.backgroundColor = Vec4(0.06f, 0.07f, 0.1f, 1.0f);
    view.AddComponent<engine::AudioListener>();
    SceneObject& sun = scene.CreateObject("Light");
    sun.transform().setEulerAngles(Vec3(45, -30, 0));
    sun.AddComponent<engine::Light>();

    SceneObject& stage = scene.CreateObject("Stage");
    SceneObject& floor = stage.CreateChild("Turntable");
    MeshBuilder b("Turntable");
    b.AddCylinder(Place(Vec3(0, -0.05f, 0)), 3.2f, 0.1f, 48, Vec4(0.2f, 0.21f, 0.24f, 1.0f));
    b.AddCylinder(Place(Vec3(0, 0.005f, 0)), 2.9f, 0.02f, 48, Vec4(0.32f, 0.33f, 0.36f, 1.0f));
    engine::MeshDataRef mesh = b.Build();
    floor.AddComponent<engine::MeshFilter>().mesh = engine::MeshSlot{"Turntable", engine::MeshKind::Custom, mesh};
    floor.AddComponent<engine::Renderer>().setSharedMaterial(std::make_shared<engine::Material>("Turntable"));
    return stage.CreateChild("Vehicles");
}

ShowroomVehicle ShowroomModel(SceneObject& stage, const KitVehicleRecord& vehicle) {
    SceneObject& model = stage.CreateChild(vehicle.name);
    const bool car = vehicle.kind == KitVehicleKind::Car;
    engine::MeshDataRef mesh = car ? CarMesh() : BikeMesh();
    model.AddComponent<engine::MeshFilter>().mesh = engine::MeshSlot{mesh->name, engine::MeshKind::Custom, mesh};
    ShowroomVehicle out;
    out.model = &model;
    out.body = std::make_shared<engine::Material>("Body " + vehicle.name);
    out.rims = std::make_shared<engine::Material>("Rims " + vehicle.name);
    auto trim = std::make_shared<engine::Material>("Trim " + vehicle.name);
    trim->color = car ? kWhite : Vec4(0.12f, 0.12f, 0.14f, 1.0f);
    model.AddComponent<engine::Renderer>().setSharedMaterials({out.body, trim, out.rims});
    auto& box = model.AddComponent<engine::BoxCollider>();
    box.size = car ? Vec3(1.9f, 1.3f, 4.3f) : Vec3(0.7f, 1.4f, 2.1f);
    box.center = Vec3(0, box.size.y * 0.5f, 0);
    if (!car) model.transform().setLocalScale(Vec3(1.6f));  // a bike reads as small beside a car
    // Three-quarters from the front as the showroom opens.
    model.transform().setLocalEulerAngles(Vec3(0, 215, 0));
    model.SetActive(false);
    return out;
}

engine::TextureRef OfferTexture(const KitOfferRecord& offer, const KitVehicleRecord& vehicle,
                                bool rim) {
    constexpr int kSize = 8;
    auto tex = engine::Texture::Make((rim ? "Rim " : "Paint ") + offer.name + " " + vehicle.name,
                                     kSize, kSize);
    tex->pixels.resize(size_t(kSize) * kSize * 4);
    for (int y = 0; y < kSize; ++y) {
        // A soft sheen towards the top; rims get a brighter edge.
        const float light = 0.85f + 0.15f * float(y) / float(kSize - 1);
        for (int x = 0; x < kSize; ++x) {
            const float edge = rim && (x == 0 || x == kSize - 1) ? 1.2f : 1.0f;
            uint8_t* p = &tex->pixels[(size_t(y) * kSize + size_t(x)) * 4];
            for (int c = 0; c < 3; ++c)
                p[c] = uint8_t(std::clamp(offer.colour[c] * light * edge, 0.0f, 1.0f) * 255.0f + 0.5f);
            p[3] = 255;
        }
    }
    return tex;
}

}  // namespace scenes
