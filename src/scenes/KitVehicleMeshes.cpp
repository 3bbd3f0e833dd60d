#include "scenes/KitVehicleMeshes.h"

#include "platform/render/MeshBuilder.h"

namespace scenes {

using engine::MeshBuilder;
using engine::Place;
using engine::Vec3;
using engine::Vec4;

namespace {
const Vec4 kWhite(1.0f);
const Vec4 kGlass{0.12f, 0.16f, 0.22f, 1.0f};
const Vec4 kBlack{0.06f, 0.06f, 0.07f, 1.0f};
const Vec4 kLamp{1.0f, 0.95f, 0.8f, 1.0f};
const Vec4 kTail{0.8f, 0.05f, 0.05f, 1.0f};
}  // namespace

engine::MeshDataRef CarBodyMesh(const CarShape& c) {
    MeshBuilder b("CarBody");
    const float bodyY = c.clearance + 0.5f * c.bodyHeight;
    const float top = c.clearance + c.bodyHeight;
    b.BeginSubMesh();  // paint
    b.AddBox(Place(Vec3(0, bodyY, 0)), Vec3(c.width, c.bodyHeight, c.length), kWhite);
    // The bonnet slopes down to the nose; the boot lid is short and flat.
    b.AddBox(Place(Vec3(0, top + 0.02f, 0.5f * c.length - 0.75f), Vec3(-6, 0, 0)),
             Vec3(c.width * 0.96f, 0.08f, 1.3f), kWhite);
    // Wheel arches stand proud of the sides.
    for (float z : {0.5f * c.wheelbase, -0.5f * c.wheelbase})
        for (float x : {-0.5f * c.width, 0.5f * c.width})
            b.AddBox(Place(Vec3(x, c.clearance + c.wheelRadius + 0.08f, z)),
                     Vec3(0.12f, 0.22f, 2.3f * c.wheelRadius), kWhite);
    // Roof over the glass.
    b.AddBox(Place(Vec3(0, top + c.cabinHeight, c.cabinBack)),
             Vec3(c.width * 0.78f, 0.06f, c.cabinLength * 0.8f), kWhite);
    b.BeginSubMesh();  // glass: the cabin, narrower than the body, raked front and back
    b.AddBox(Place(Vec3(0, top + 0.5f * c.cabinHeight, c.cabinBack)),
             Vec3(c.width * 0.8f, c.cabinHeight, c.cabinLength * 0.75f), kGlass);
    b.AddBox(Place(Vec3(0, top + 0.45f * c.cabinHeight, c.cabinBack + 0.45f * c.cabinLength),
                   Vec3(-38, 0, 0)),
             Vec3(c.width * 0.78f, 0.05f, 0.75f * c.cabinHeight / 0.62f), kGlass);
    b.AddBox(Place(Vec3(0, top + 0.45f * c.cabinHeight, c.cabinBack - 0.45f * c.cabinLength),
                   Vec3(38, 0, 0)),
             Vec3(c.width * 0.78f, 0.05f, 0.75f * c.cabinHeight / 0.62f), kGlass);
    b.BeginSubMesh();  // trim
    const float front = 0.5f * c.length, back = -0.5f * c.length;
    b.AddBox(Place(Vec3(0, c.clearance + 0.1f, front + 0.04f)), Vec3(c.width * 1.01f, 0.2f, 0.12f),
             kBlack);
    b.AddBox(Place(Vec3(0, c.clearance + 0.1f, back - 0.04f)), Vec3(c.width * 1.01f, 0.2f, 0.12f),
             kBlack);
    for (float x : {-0.36f * c.width, 0.36f * c.width}) {
        b.AddBox(Place(Vec3(x, top - 0.12f, front + 0.01f)), Vec3(0.34f, 0.12f, 0.04f), kLamp);
        b.AddBox(Place(Vec3(x, top - 0.12f, back - 0.01f)), Vec3(0.34f, 0.12f, 0.04f), kTail);
    }
    b.AddBox(Place(Vec3(0, 0.5f * c.clearance + 0.05f, 0)),
             Vec3(c.width * 0.9f, 0.1f, c.length * 0.9f), kBlack);
    return b.Build();
}

engine::MeshDataRef CarWheelMesh(float radius, float width) {
    MeshBuilder b("CarWheel");
    b.BeginSubMesh();  // tyre: a cylinder lying along x
    b.AddCylinder(Place(Vec3(0), Vec3(0, 0, 90)), radius, width, 18, kBlack);
    b.BeginSubMesh();  // rim, with spokes that show the wheel turning
    b.AddCylinder(Place(Vec3(0), Vec3(0, 0, 90)), radius * 0.62f, width + 0.02f, 12, kWhite);
    for (float a : {0.0f, 60.0f, 120.0f})
        b.AddBox(Place(Vec3(0), Vec3(a, 0, 0)), Vec3(width + 0.04f, radius * 1.15f, 0.06f), kBlack);
    return b.Build();
}

}  // namespace scenes
