/*
 * Makes what the kit's showroom displays: camera, light and turntable, one model per vehicle, and
 * the textures for the paint and rim offers. BuildShowroomStage returns the object that
 * ShowroomModel is then given as parent, so it has to run first. ShowroomModel hands back the body
 * and rim materials apart from the model, and setting an OfferTexture result on them repaints the
 * vehicle without touching its meshes. Models come back inactive, all in the same place on the
 * turntable.
 */
#include "scenes/KitShowroom.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>

#include "platform/audio/AudioListener.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshBuilder.h"
#include "platform/runtime/Scene.h"
#include "scenes/KitVehicles.h"
#include "scenes/RacerLooks.h"

namespace scenes {

using engine::MeshBuilder;
using engine::Place;
using engine::SceneObject;
using engine::Vec3;
using engine::Vec4;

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
    // The lower disc, 0.1 thick around -0.05, has its top at y 0, where the vehicles stand. The
    // upper one, 0.02 thick around 0.005, ends at 0.015, so the two top faces do not coincide and
    // flicker.
    b.AddCylinder(Place(Vec3(0, -0.05f, 0)), 3.2f, 0.1f, 48, Vec4(0.2f, 0.21f, 0.24f, 1.0f));
    b.AddCylinder(Place(Vec3(0, 0.005f, 0)), 2.9f, 0.02f, 48, Vec4(0.32f, 0.33f, 0.36f, 1.0f));
    engine::MeshDataRef mesh = b.Build();
    floor.AddComponent<engine::MeshFilter>().mesh =
        engine::MeshSlot{"Turntable", engine::MeshKind::Custom, mesh};
    floor.AddComponent<engine::Renderer>().setSharedMaterial(
        std::make_shared<engine::Material>("Turntable"));
    // Vehicles get a parent of their own, apart from the turntable.
    return stage.CreateChild("Vehicles");
}

namespace {

// The order of the materials has to match the parts of the mesh: body, glass, trim for a car;
// tyre, rim for a wheel; paint, trim, metal for the bike. The mesh must not be null, as its name
// is read.
void Draw(SceneObject& part, const engine::MeshDataRef& mesh,
          std::vector<engine::MaterialRef> materials) {
    part.AddComponent<engine::MeshFilter>().mesh =
        engine::MeshSlot{mesh->name, engine::MeshKind::Custom, mesh};
    part.AddComponent<engine::Renderer>().setSharedMaterials(std::move(materials));
}

engine::MaterialRef Plain(const std::string& name, Vec4 colour) {
    auto m = std::make_shared<engine::Material>(name);
    m->color = colour;
    return m;
}

}  // namespace

ShowroomVehicle ShowroomModel(SceneObject& stage, const KitVehicleRecord& vehicle) {
    SceneObject& model = stage.CreateChild(vehicle.name);
    ShowroomVehicle out;
    out.model = &model;
    // Both are made new for each vehicle, so repainting one leaves the others alone.
    out.body = std::make_shared<engine::Material>("Body " + vehicle.name);
    out.rims = std::make_shared<engine::Material>("Rims " + vehicle.name);
    auto& box = model.AddComponent<engine::BoxCollider>();
    if (vehicle.kind == KitVehicleKind::Car) {
        // The race's own car: body and wheels from the kit's meshes, with the same shape.
        const CarShape shape = KitCarShape(vehicle.name);
        SceneObject& body = model.CreateChild("Body");
        Draw(body, CarBodyMesh(shape),
             {out.body, Plain("Glass " + vehicle.name, Vec4(1.0f)),
              Plain("Trim " + vehicle.name, Vec4(1.0f))});
        AddCarLamps(body, shape);
        // All four wheels share one mesh, one tyre material and out.rims, so a single texture
        // change reaches every rim.
        const auto wheel = CarWheelMesh(shape.wheelRadius, 0.24f);
        const engine::MaterialRef tyre = Plain("Tyre " + vehicle.name, Vec4(1.0f));
        // Half distances from the middle: a track of 1.6 puts the wheels at x -0.8 and 0.8, with
        // the front at +z. Their centres are raised by the wheel's radius, so they touch y 0.
        const float hx = 0.5f * shape.track, hz = 0.5f * shape.wheelbase;
        for (const auto& [name, x, z] :
             {std::tuple{"FrontLeft", -hx, hz}, std::tuple{"FrontRight", hx, hz},
              std::tuple{"RearLeft", -hx, -hz}, std::tuple{"RearRight", hx, -hz}}) {
            SceneObject& w = model.CreateChild(name);
            w.transform().setLocalPosition(Vec3(x, shape.wheelRadius, z));
            Draw(w, wheel, {tyre, out.rims});
        }
        // The height adds up from the ground to the roof, gap under the body included.
        box.size =
            Vec3(shape.width, shape.clearance + shape.bodyHeight + shape.cabinHeight, shape.length);
    } else {
        // The racers' bike: paint, trim, metal (the rims' finish).
        Draw(model, BikeMesh(),
             {out.body, Plain("Trim " + vehicle.name, Vec4(0.12f, 0.12f, 0.14f, 1.0f)), out.rims});
        // In the model's own units; the scale below enlarges the box along with the bike, so 1.4
        // high becomes 2.24.
        box.size = Vec3(0.7f, 1.4f, 2.1f);
        model.transform().setLocalScale(Vec3(1.6f));  // a bike reads as small beside a car
    }
    // Half the height up, so the box stands on y 0 instead of being sunk halfway into the floor.
    box.center = Vec3(0, box.size.y * 0.5f, 0);
    // Three-quarters from the front as the showroom opens.
    model.transform().setLocalEulerAngles(Vec3(0, 215, 0));
    // The models overlap, so each stays hidden until it is picked.
    model.SetActive(false);
    return out;
}

engine::TextureRef OfferTexture(const KitOfferRecord& offer, const KitVehicleRecord& vehicle,
                                bool rim) {
    // The vehicle goes only into the texture's name; the pixels depend on the offer and the rim
    // flag alone.
    constexpr int kSize = 8;
    auto tex = engine::Texture::Make((rim ? "Rim " : "Paint ") + offer.name + " " + vehicle.name,
                                     kSize, kSize);
    tex->pixels.resize(size_t(kSize) * kSize * 4);
    for (int y = 0; y < kSize; ++y) {
        // A soft sheen towards the top; rims get a brighter edge.
        const float light = 0.85f + 0.15f * float(y) / float(kSize - 1);
        for (int x = 0; x < kSize; ++x) {
            // Only the left and right columns, x 0 and 7, count as edge. In the top row, where
            // light is 1, a channel of 0.6 gives 0.72 there and is stored as 184; elsewhere in
            // that row it is 153.
            const float edge = rim && (x == 0 || x == kSize - 1) ? 1.2f : 1.0f;
            // Rows follow one another with four bytes per pixel: the last pixel starts at 63 * 4 =
            // 252 and fills the 256 byte buffer to its end.
            uint8_t* p = &tex->pixels[(size_t(y) * kSize + size_t(x)) * 4];
            // The clamp is needed for bright rims: a channel of 1.0 times 1.2 would give 306,
            // which does not fit a byte and would wrap to a dark 50.
            for (int c = 0; c < 3; ++c)
                p[c] = uint8_t(
                    std::lround(std::clamp(offer.colour[c] * light * edge, 0.0f, 1.0f) * 255.0f));
            p[3] = 255;
        }
    }
    return tex;
}

}  // namespace scenes
