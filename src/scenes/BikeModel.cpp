#include "scenes/BikeModel.h"

#include "platform/render/MeshBuilder.h"
#include "scenes/ModelShapes.h"
#include "scenes/RiderModel.h"

namespace scenes {

using engine::Mat4;
using engine::MeshBuilder;
using engine::Place;
using engine::Vec3;
using engine::Vec4;

namespace {

const Vec4 kWhite(1.0f);
const Vec4 kRubber{0.07f, 0.07f, 0.08f, 1.0f};
const Vec4 kMetal{0.72f, 0.73f, 0.76f, 1.0f};
const Vec4 kDark{0.22f, 0.22f, 0.24f, 1.0f};
const Vec4 kScreen{0.10f, 0.13f, 0.18f, 1.0f};
const Mat4 kAxle = Place(Vec3(0), Vec3(0, 0, 90));  // a cylinder's y axis along x

void AddTyreAt(MeshBuilder& b, const Mat4& at, bool far = false) {
    AddTyre(b, at, 0.268f, 0.064f, far ? 10 : 16, far ? 3 : 5, kRubber);
}

// Rim, five spokes, hub and the brake disc on the left (seen from afar: the rim alone).
void AddRimAt(MeshBuilder& b, const Mat4& at, bool far = false) {
    AddTyre(b, at, 0.205f, 0.022f, far ? 8 : 16, 3, kMetal);
    if (far) return;
    b.AddCylinder(at * kAxle, 0.05f, 0.15f, 6, kMetal);
    for (int k = 0; k < 5; ++k)
        b.AddBox(at * Place(Vec3(0), Vec3(72.0f * float(k), 0, 0)) * Place(Vec3(0, 0.125f, 0)),
                 Vec3(0.022f, 0.17f, 0.035f), kDark);
    b.AddCylinder(at * Place(Vec3(-0.075f, 0, 0)) * kAxle, 0.15f, 0.008f, 12, kMetal);
}

// The bike; `far` is the plainer one drawn for racers far from the view, wheels included.
std::shared_ptr<engine::MeshData> MakeBike(bool withWheels, bool far = false) {
    MeshBuilder b(far ? "BikeFar" : withWheels ? "Bike" : "BikeFrame");
    const int round = far ? 8 : 14;
    const Vec3 front = kFrontWheelAt, rear = kRearWheelAt;
    b.BeginSubMesh();  // paint: one hull from the nose over the tank to the tail, the mudguard
    AddLoft(b, Mat4(1.0f),
            {{0.97f, 0.84f, 0.0f, 0.0f},
             {0.93f, 0.845f, 0.08f, 0.075f},
             {0.84f, 0.85f, 0.14f, 0.15f},
             {0.68f, 0.84f, 0.175f, 0.21f},
             {0.48f, 0.78f, 0.195f, 0.26f},
             {0.28f, 0.79f, 0.19f, 0.23f},
             {0.08f, 0.85f, 0.165f, 0.14f},
             {-0.10f, 0.88f, 0.13f, 0.075f},
             {-0.40f, 0.90f, 0.11f, 0.075f},
             {-0.68f, 0.95f, 0.085f, 0.06f},
             {-0.86f, 0.99f, 0.05f, 0.035f},
             {-0.90f, 1.0f, 0.0f, 0.0f}},
            round, kWhite);
    AddBlob(b, Place(front + Vec3(0, 0.29f, 0.0f)), Vec3(0.07f, 0.03f, 0.21f), 3, 8, kWhite);
    b.BeginSubMesh();  // trim
    if (withWheels)
        for (const Vec3& w : {front, rear}) AddTyreAt(b, Place(w), far);
    AddLoft(b, Mat4(1.0f),
            {{0.0f, 0.95f, 0.0f, 0.0f},
             {-0.03f, 0.955f, 0.12f, 0.035f},
             {-0.25f, 0.965f, 0.14f, 0.045f},
             {-0.45f, 0.985f, 0.10f, 0.035f},
             {-0.50f, 0.99f, 0.0f, 0.0f}},
            round - 2, kWhite);
    // The engine, its cylinders leaning forward, the radiator in front.
    b.AddBox(Place(Vec3(0, 0.40f, 0.12f)), Vec3(0.28f, 0.28f, 0.42f), kWhite);
    b.AddBox(Place(Vec3(0, 0.56f, 0.30f), Vec3(-25, 0, 0)), Vec3(0.26f, 0.22f, 0.18f), kWhite);
    b.AddBox(Place(Vec3(0, 0.62f, 0.46f), Vec3(-15, 0, 0)), Vec3(0.32f, 0.22f, 0.04f), kDark);
    // The screen, raked back over the nose.
    AddBlob(b, Place(Vec3(0, 1.03f, 0.70f), Vec3(-40, 0, 0)), Vec3(0.13f, 0.016f, 0.17f), 3, 10,
            kScreen);
    for (float s : {-1.0f, 1.0f}) {
        const Vec3 grip(kGripAt.x * s, kGripAt.y, kGripAt.z);
        b.AddCylinder(Place(grip) * kAxle, 0.022f, 0.11f, 6, kRubber);
        b.AddCylinder(Place(Vec3(kPegAt.x * s, kPegAt.y, kPegAt.z)) * kAxle, 0.015f, 0.09f, 5,
                      kRubber);
        if (!far)
            b.AddBox(Place(Vec3(0.23f * s, 1.10f, 0.62f)), Vec3(0.08f, 0.045f, 0.02f), kRubber);
    }
    b.BeginSubMesh();  // metal
    if (withWheels)
        for (const Vec3& w : {front, rear}) AddRimAt(b, Place(w), far);
    for (float s : {-1.0f, 1.0f}) {
        const Vec3 axle = front + Vec3(0.085f * s, 0, 0), clamp(0.085f * s, 1.0f, 0.50f);
        AddTube(b, Frame(axle, clamp - axle, Vec3(0, 0, 1)), 0.032f, 0.027f,
                glm::length(clamp - axle), 8, kMetal);
        // Clip-on bar from the clamp to the grip.
        const Vec3 grip(kGripAt.x * s, kGripAt.y, kGripAt.z);
        b.AddBox(Between(clamp, grip), Vec3(0.025f, glm::length(grip - clamp), 0.025f), kMetal);
        // The frame's spars from the steering head to the swing arm's pivot, and the arm.
        const Vec3 head(0.10f * s, 0.80f, 0.46f), pivot(0.13f * s, 0.50f, -0.08f);
        b.AddBox(Between(head, pivot), Vec3(0.03f, glm::length(pivot - head), 0.08f), kMetal);
        const Vec3 hub = rear + Vec3(0.12f * s, 0, 0);
        b.AddBox(Between(pivot, hub), Vec3(0.035f, glm::length(hub - pivot), 0.07f), kMetal);
        // Peg hangers.
        const Vec3 peg(kPegAt.x * s, kPegAt.y, kPegAt.z);
        if (!far)
            b.AddBox(Between(peg, peg + Vec3(-0.06f * s, 0.14f, 0.06f)), Vec3(0.02f, 0.16f, 0.04f),
                     kDark);
    }
    b.AddBox(Place(Vec3(0, 1.0f, 0.50f)), Vec3(0.22f, 0.03f, 0.08f), kMetal);
    // The whole bike (menus) carries its lamps; a racer's are parts of their own that glow.
    if (withWheels && !far) {
        AddBlob(b, Place(kHeadLightAt), Vec3(0.085f, 0.05f, 0.03f), 4, 10,
                Vec4(1.0f, 0.97f, 0.88f, 1.0f));
        AddBlob(b, Place(kTailLightAt), Vec3(0.075f, 0.028f, 0.025f), 3, 8,
                Vec4(0.75f, 0.06f, 0.05f, 1.0f));
    }
    // The exhaust: header under the engine, then the silencer up beside the tail.
    const Vec3 h0(0.06f, 0.30f, 0.34f), h1(0.16f, 0.30f, -0.10f), can0(0.17f, 0.36f, -0.18f),
        can1(0.21f, 0.62f, -0.80f);
    if (!far) {
        AddTube(b, Frame(h0, h1 - h0, Vec3(0, 1, 0)), 0.03f, 0.03f, glm::length(h1 - h0), 6,
                kMetal);
        AddTube(b, Frame(h1, can0 - h1, Vec3(0, 1, 0)), 0.03f, 0.045f, glm::length(can0 - h1), 6,
                kMetal);
    }
    AddTube(b, Frame(can0, can1 - can0, Vec3(0, 1, 0)), 0.06f, 0.075f, glm::length(can1 - can0), 12,
            kMetal);
    AddTube(b, Frame(can1, can1 - can0, Vec3(0, 1, 0)), 0.045f, 0.045f, 0.02f, 10, kRubber);
    return b.Build();
}

std::shared_ptr<engine::MeshData> MakeWheel() {
    MeshBuilder b("BikeWheel");
    b.BeginSubMesh();  // trim: tyre
    AddTyreAt(b, Mat4(1.0f));
    b.BeginSubMesh();  // metal: rim, spokes, hub, disc
    AddRimAt(b, Mat4(1.0f));
    return b.Build();
}

}  // namespace

engine::MeshDataRef BikeMesh(bool withWheels) {
    static const engine::MeshDataRef whole = MakeBike(true), frame = MakeBike(false);
    return withWheels ? whole : frame;
}

engine::MeshDataRef BikeFarMesh() {
    static const engine::MeshDataRef mesh = MakeBike(true, true);
    return mesh;
}

engine::MeshDataRef BikeWheelMesh() {
    static const engine::MeshDataRef mesh = MakeWheel();
    return mesh;
}

engine::MeshDataRef BikeLampMesh(bool head) {
    static const engine::MeshDataRef tail = [] {
        MeshBuilder b("TailLight");
        AddBlob(b, Place(Vec3(0)), Vec3(0.075f, 0.028f, 0.025f), 3, 8, kWhite);
        return b.Build();
    }();
    static const engine::MeshDataRef front = [] {
        MeshBuilder b("HeadLight");
        AddBlob(b, Place(Vec3(0)), Vec3(0.085f, 0.05f, 0.03f), 4, 10, kWhite);
        return b.Build();
    }();
    return head ? front : tail;
}

}  // namespace scenes
