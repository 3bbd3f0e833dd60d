#include "scenes/KitVehicleMeshes.h"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/runtime/SceneObject.h"
#include "scenes/BikeMotion.h"
#include "scenes/ModelShapes.h"

namespace scenes {

using engine::MeshBuilder;
using engine::Place;
using engine::Vec3;
using engine::Vec4;

namespace {
const Vec4 kWhite(1.0f);
const Vec4 kGlass{0.12f, 0.16f, 0.22f, 1.0f};
const Vec4 kBlack{0.06f, 0.06f, 0.07f, 1.0f};
const Vec4 kGrille{0.14f, 0.14f, 0.16f, 1.0f};
const engine::Mat4 kAxle = Place(Vec3(0), Vec3(0, 0, 90));

// A six-sided block: a bottom rectangle (half sizes bw x bl, at y0) and a top one (tw x tl at
// y1, its centre moved by `shift` along z), joined by flat sides.
void AddTaperedBlock(MeshBuilder& b, Vec3 base, float bw, float bl, float tw, float tl, float y1,
                     float shift, Vec4 colour) {
    const float y0 = base.y;
    auto at = [&](float x, float y, float z) { return Vec3(base.x + x, y, base.z + z); };
    const std::array<Vec3, 4> lo = {at(-bw, y0, -bl), at(bw, y0, -bl), at(bw, y0, bl),
                                    at(-bw, y0, bl)};
    const std::array<Vec3, 4> hi = {at(-tw, y1, shift - tl), at(tw, y1, shift - tl),
                                    at(tw, y1, shift + tl), at(-tw, y1, shift + tl)};
    b.AddQuad(hi[3], hi[2], hi[1], hi[0], colour);  // top
    b.AddQuad(lo[0], lo[1], lo[2], lo[3], colour);  // bottom
    b.AddQuad(lo[3], lo[2], hi[2], hi[3], colour);  // front (+z)
    b.AddQuad(lo[1], lo[0], hi[0], hi[1], colour);  // back
    b.AddQuad(lo[2], lo[1], hi[1], hi[2], colour);  // right (+x)
    b.AddQuad(lo[0], lo[3], hi[3], hi[0], colour);  // left
}
}  // namespace

engine::MeshDataRef CarBodyMesh(const CarShape& c) {
    MeshBuilder b("CarBody");
    const float top = c.clearance + c.bodyHeight;
    const float hw = 0.5f * c.width, hl = 0.5f * c.length;
    b.BeginSubMesh();  // paint
    // The lower body in three pieces round the wheel arches, its sides tucking in towards the
    // sills; over them the shoulder band runs the whole length.
    const float arch = std::min(2.0f * c.wheelRadius + 0.06f, top - 0.1f);
    const float gap = 1.15f * c.wheelRadius, front = 0.5f * c.wheelbase, rear = -front;
    for (const auto& [from, to] : {std::pair{front + gap, hl}, std::pair{rear + gap, front - gap},
                                   std::pair{-hl, rear - gap}})
        AddTaperedBlock(b, Vec3(0, c.clearance + 0.08f, 0.5f * (from + to)), hw * 0.96f,
                        0.5f * (to - from) - 0.02f, hw, 0.5f * (to - from), arch, 0.0f, kWhite);
    AddTaperedBlock(b, Vec3(0, arch, 0), hw, hl, hw * 0.94f, hl * 0.96f, top, -0.02f, kWhite);
    // The bonnet falls to the nose; the roof over the glass.
    b.AddBox(Place(Vec3(0, top + 0.01f, hl - 0.7f), Vec3(4, 0, 0)),
             Vec3(c.width * 0.86f, 0.05f, 1.2f), kWhite);
    const float roofY = top + c.cabinHeight;
    AddTaperedBlock(b, Vec3(0, roofY - 0.01f, c.cabinBack), hw * 0.66f, c.cabinLength * 0.30f,
                    hw * 0.62f, c.cabinLength * 0.27f, roofY + 0.05f, 0.0f, kWhite);
    b.BeginSubMesh();  // glass: the glasshouse, raked front and back, narrower than the body
    AddTaperedBlock(b, Vec3(0, top, c.cabinBack + 0.08f), hw * 0.88f, c.cabinLength * 0.5f,
                    hw * 0.66f, c.cabinLength * 0.30f, roofY, -0.06f, kGlass);
    b.BeginSubMesh();  // trim: bumpers, grille, sills, mirrors, under-body
    for (float z : {hl + 0.03f, -hl - 0.03f})
        AddBlob(b, Place(Vec3(0, c.clearance + 0.12f, z)), Vec3(hw * 0.98f, 0.10f, 0.09f), 3, 12,
                kBlack);
    b.AddBox(Place(Vec3(0, c.clearance + 0.32f, hl + 0.005f)), Vec3(c.width * 0.42f, 0.14f, 0.02f),
             kGrille);
    for (float s : {-1.0f, 1.0f}) {
        b.AddBox(Place(Vec3(s * hw * 0.97f, c.clearance + 0.04f, 0)),
                 Vec3(0.06f, 0.08f, c.wheelbase - 2.4f * c.wheelRadius), kBlack);
        AddBlob(b, Place(Vec3(s * (hw + 0.06f), top + 0.1f, c.cabinBack + 0.5f * c.cabinLength)),
                Vec3(0.07f, 0.045f, 0.05f), 3, 8, kBlack);
    }
    // The under-body, and the dark core the wheel arches show inside them.
    b.AddBox(Place(Vec3(0, 0.5f * c.clearance + 0.05f, 0)),
             Vec3(c.width * 0.9f, 0.1f, c.length * 0.9f), kBlack);
    b.AddBox(Place(Vec3(0, 0.5f * (c.clearance + arch) + 0.05f, 0)),
             Vec3(c.width * 0.7f, arch - c.clearance, c.length * 0.9f), kBlack);
    return b.Build();
}

engine::MeshDataRef CarWheelMesh(float radius, float width) {
    MeshBuilder b("CarWheel");
    b.BeginSubMesh();  // tyre: a rounded ring about x
    AddTyre(b, engine::Mat4(1.0f), radius - 0.5f * width * 0.55f, 0.5f * width * 0.6f, 14, 4,
            kBlack);
    b.AddCylinder(kAxle, radius * 0.66f, width * 0.7f, 10, kBlack);
    b.BeginSubMesh();  // rim: a dish with five spokes and the hub, on both sides
    for (float s : {-1.0f, 1.0f}) {
        const float face = s * width * 0.37f;
        b.AddCylinder(Place(Vec3(face, 0, 0)) * kAxle, radius * 0.64f, 0.02f, 12, kGrille);
        b.AddCylinder(Place(Vec3(face * 1.08f, 0, 0)) * kAxle, radius * 0.16f, 0.03f, 6, kWhite);
        for (int k = 0; k < 5; ++k)
            b.AddBox(Place(Vec3(face * 1.04f, 0, 0), Vec3(72.0f * float(k), 0, 0)) *
                         Place(Vec3(0, radius * 0.38f, 0)),
                     Vec3(0.025f, radius * 0.5f, 0.07f), kWhite);
    }
    return b.Build();
}

engine::MeshDataRef CarLampMesh(const CarShape& c, bool head) {
    MeshBuilder b(head ? "CarHeadLights" : "CarTailLights");
    const float y = c.clearance + c.bodyHeight - 0.14f;
    const float z = head ? 0.5f * c.length + 0.005f : -0.5f * c.length - 0.005f;
    for (float s : {-1.0f, 1.0f})
        AddBlob(b, Place(Vec3(s * 0.34f * c.width, y, z)), Vec3(head ? 0.17f : 0.2f, 0.055f, 0.03f),
                3, 10, kWhite);
    return b.Build();
}

void AddCarLamps(engine::SceneObject& body, const CarShape& shape) {
    for (bool head : {true, false}) {
        const char* name = head ? "HeadLight" : "TailLight";
        if (body.Find(name)) continue;
        engine::SceneObject& lamp = body.CreateChild(name);
        engine::MeshDataRef mesh = CarLampMesh(shape, head);
        lamp.AddComponent<engine::MeshFilter>().mesh =
            engine::MeshSlot{mesh->name, engine::MeshKind::Custom, mesh};
        auto glow = std::make_shared<engine::Material>(name, "Unlit/Color");
        glow->color = head ? Vec4(1.0f, 0.95f, 0.8f, 1.0f) : kTailDim;
        auto& r = lamp.AddComponent<engine::Renderer>();
        r.setSharedMaterial(glow);
        r.castShadows = false;
    }
}

}  // namespace scenes
