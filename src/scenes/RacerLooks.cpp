#include "scenes/RacerLooks.h"

#include <algorithm>
#include <array>

#include "kit/RaceFollowers.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/runtime/Scene.h"
#include "platform/runtime/SceneObject.h"
#include "platform/ui/Text.h"
#include "race/Statistics.h"
#include "scenes/BikeMotion.h"
#include "scenes/CareerContent.h"

namespace scenes {

using engine::Mat4;
using engine::MeshBuilder;
using engine::Place;
using engine::SceneObject;
using engine::Vec3;
using engine::Vec4;

namespace {

const Vec4 kWhite(1.0f);
const Vec4 kRubber{0.07f, 0.07f, 0.08f, 1.0f};
const Vec4 kMetal{0.72f, 0.73f, 0.76f, 1.0f};
const Vec4 kVisor{0.05f, 0.06f, 0.09f, 1.0f};
const Vec3 kFrontWheel(0, 0.33f, 0.72f), kRearWheel(0, 0.33f, -0.68f);

// A box standing on the segment a-b (its y axis along it), w wide across x and d deep.
Mat4 Between(Vec3 a, Vec3 b) {
    const Vec3 y = b - a;
    const float len = glm::length(y);
    const Vec3 Y = len > 1e-6f ? y / len : Vec3(0, 1, 0);
    Vec3 hint(1, 0, 0);
    if (std::abs(glm::dot(Y, hint)) > 0.9f) hint = Vec3(0, 0, 1);
    const Vec3 X = glm::normalize(hint - Y * glm::dot(Y, hint));
    const Vec3 Z = glm::cross(X, Y);
    Mat4 m(1.0f);
    m[0] = engine::Vec4(X, 0);
    m[1] = engine::Vec4(Y, 0);
    m[2] = engine::Vec4(Z, 0);
    m[3] = engine::Vec4(0.5f * (a + b), 1);
    return m;
}

void Limb(MeshBuilder& b, Vec3 a, Vec3 c, float w, float d, Vec4 colour) {
    b.AddBox(Between(a, c), Vec3(w, glm::length(c - a) + 0.04f, d), colour);
}

// A wheel about the x axis at `at`: a round tyre, a rim that shows on both sides, five
// spokes and the hub. Tyre and spokes go in the current sub-mesh (`rubber`), rim and hub in
// the `metalSlot` one, so the caller's slot layout holds.
void AddTyre(MeshBuilder& b, const Mat4& at) {
    b.AddCylinder(at * Place(Vec3(0), Vec3(0, 0, 90)), 0.33f, 0.16f, 24, kRubber);
}
void AddRim(MeshBuilder& b, const Mat4& at) {
    b.AddCylinder(at * Place(Vec3(0), Vec3(0, 0, 90)), 0.25f, 0.175f, 24, kMetal);
    b.AddCylinder(at * Place(Vec3(0), Vec3(0, 0, 90)), 0.06f, 0.23f, 10, kMetal);
    for (int k = 0; k < 5; ++k)
        for (float x : {-0.092f, 0.092f})
            b.AddBox(
                at * Place(Vec3(x, 0, 0), Vec3(72.0f * float(k), 0, 0)) * Place(Vec3(0, 0.13f, 0)),
                Vec3(0.012f, 0.22f, 0.035f), Vec4(0.22f, 0.22f, 0.24f, 1.0f));
}

std::shared_ptr<engine::MeshData> MakeWheel() {
    MeshBuilder b("BikeWheel");
    b.BeginSubMesh();  // trim: tyre
    AddTyre(b, Mat4(1.0f));
    b.BeginSubMesh();  // metal: rim, spokes, hub
    AddRim(b, Mat4(1.0f));
    return b.Build();
}

std::shared_ptr<engine::MeshData> MakeLamp(const char* name, Vec3 size) {
    MeshBuilder b(name);
    b.AddBox(Mat4(1.0f), size, kWhite);
    return b.Build();
}

std::shared_ptr<engine::MeshData> MakeBike(bool withWheels) {
    MeshBuilder b(withWheels ? "Bike" : "BikeFrame");
    const Vec3 front(0, 0.33f, 0.72f), rear(0, 0.33f, -0.68f);
    b.BeginSubMesh();  // paint
    b.AddBox(Place(Vec3(0, 0.92f, 0.12f), Vec3(-8, 0, 0)), Vec3(0.42f, 0.26f, 0.55f), kWhite);
    b.AddBox(Place(Vec3(0, 0.95f, 0.56f), Vec3(-25, 0, 0)), Vec3(0.48f, 0.42f, 0.34f), kWhite);
    b.AddBox(Place(Vec3(0, 0.60f, 0.05f)), Vec3(0.38f, 0.30f, 0.80f), kWhite);
    b.AddBox(Place(Vec3(0, 0.93f, -0.56f), Vec3(12, 0, 0)), Vec3(0.30f, 0.18f, 0.50f), kWhite);
    b.AddBox(Place(front + Vec3(0, 0.38f, 0)), Vec3(0.18f, 0.05f, 0.45f), kWhite);
    // The fuel tank's rounded top and the tail's hump.
    b.AddSphere(Place(Vec3(0, 1.03f, 0.14f), Vec3(0), Vec3(0.21f, 0.12f, 0.30f)), 1.0f, 5, 10,
                kWhite);
    b.BeginSubMesh();  // trim
    if (withWheels)
        for (const Vec3& w : {front, rear}) AddTyre(b, Place(w));
    b.AddBox(Place(Vec3(0, 1.0f, -0.28f)), Vec3(0.34f, 0.09f, 0.50f), kWhite);
    b.AddBox(Place(Vec3(0, 0.45f, 0.12f)), Vec3(0.32f, 0.32f, 0.45f), kWhite);
    b.AddBox(Place(Vec3(0, 1.20f, 0.66f), Vec3(-35, 0, 0)), Vec3(0.36f, 0.22f, 0.03f), kVisor);
    for (float x : {-0.32f, 0.32f})
        b.AddBox(Place(Vec3(x, 1.08f, 0.46f)), Vec3(0.10f, 0.06f, 0.06f), kRubber);
    // Exhaust tip, the swing arm's pivot.
    b.AddCylinder(Place(Vec3(0.22f, 0.56f, -0.83f), Vec3(80, 0, 0)), 0.055f, 0.06f, 10, kRubber);
    b.BeginSubMesh();  // metal
    if (withWheels)
        for (const Vec3& w : {front, rear}) AddRim(b, Place(w));
    for (float x : {-0.11f, 0.11f}) {
        Limb(b, Vec3(x, 0.33f, 0.72f), Vec3(x, 1.05f, 0.48f), 0.06f, 0.06f, kMetal);
        Limb(b, Vec3(x * 1.1f, 0.33f, -0.68f), Vec3(x * 1.1f, 0.50f, -0.05f), 0.06f, 0.08f, kMetal);
    }
    b.AddBox(Place(Vec3(0, 1.08f, 0.46f)), Vec3(0.56f, 0.04f, 0.04f), kMetal);
    b.AddCylinder(Place(Vec3(0.21f, 0.50f, -0.45f), Vec3(80, 0, 0)), 0.07f, 0.75f, 12, kMetal);
    return b.Build();
}

std::shared_ptr<engine::MeshData> MakeRider() {
    MeshBuilder b("Rider");
    const Vec3 hips(0, 1.08f, -0.25f), shoulders(0, 1.40f, 0.10f);
    b.BeginSubMesh();  // suit
    Limb(b, hips, shoulders, 0.40f, 0.24f, kWhite);
    for (float s : {-1.0f, 1.0f}) {
        const Vec3 shoulder(0.19f * s, 1.37f, 0.08f), elbow(0.27f * s, 1.20f, 0.28f),
            grip(0.30f * s, 1.09f, 0.45f);
        const Vec3 hip(0.14f * s, 1.05f, -0.25f), knee(0.25f * s, 0.96f, 0.14f),
            foot(0.21f * s, 0.55f, -0.10f);
        Limb(b, shoulder, elbow, 0.11f, 0.11f, kWhite);
        Limb(b, elbow, grip, 0.09f, 0.09f, kWhite);
        Limb(b, hip, knee, 0.16f, 0.16f, kWhite);
        Limb(b, knee, foot, 0.12f, 0.12f, kWhite);
    }
    b.BeginSubMesh();  // helmet
    b.AddSphere(Place(Vec3(0, 1.53f, 0.22f)), 0.16f, 6, 10, kWhite);
    b.BeginSubMesh();  // visor, gloves, boots
    b.AddBox(Place(Vec3(0, 1.53f, 0.34f), Vec3(-10, 0, 0)), Vec3(0.20f, 0.08f, 0.06f), kWhite);
    for (float s : {-1.0f, 1.0f}) {
        b.AddBox(Place(Vec3(0.30f * s, 1.09f, 0.45f)), Vec3(0.11f, 0.09f, 0.11f), kWhite);
        b.AddBox(Place(Vec3(0.21f * s, 0.52f, -0.06f)), Vec3(0.12f, 0.12f, 0.24f), kWhite);
    }
    return b.Build();
}

engine::MeshDataRef MakeLampMesh(bool head) {
    static const engine::MeshDataRef tail = MakeLamp("TailLight", Vec3(0.16f, 0.06f, 0.03f));
    static const engine::MeshDataRef front = MakeLamp("HeadLight", Vec3(0.14f, 0.09f, 0.03f));
    return head ? front : tail;
}

engine::MaterialRef Make(const char* name, Vec4 colour, const char* shader = "Standard") {
    auto m = std::make_shared<engine::Material>(name, shader);
    m->color = colour;
    return m;
}

SceneObject& ChildOf(SceneObject& parent, const char* name) {
    if (SceneObject* c = parent.Find(name)) return *c;
    return parent.CreateChild(name);
}

// Puts the mesh on a part. Material slots the template already filled keep their materials
// (the game may hold them or have painted them); the look fills only the empty ones.
void Dress(SceneObject& part, const engine::MeshDataRef& mesh,
           std::vector<engine::MaterialRef> materials) {
    auto* filter = part.GetComponent<engine::MeshFilter>();
    if (!filter) filter = &part.AddComponent<engine::MeshFilter>();
    filter->mesh = engine::MeshSlot{mesh->name, engine::MeshKind::Custom, mesh};
    auto* renderer = part.GetComponent<engine::Renderer>();
    if (!renderer) renderer = &part.AddComponent<engine::Renderer>();
    const auto& own = renderer->sharedMaterials();
    if (own.size() >= materials.size() &&
        std::all_of(own.begin(), own.end(), [](const auto& m) { return bool(m); }))
        return;
    for (size_t k = 0; k < own.size() && k < materials.size(); ++k)
        if (own[k]) materials[k] = own[k];
    renderer->setSharedMaterials(std::move(materials));
}

// The rider sits on the part of the bike that leans when the template has one.
SceneObject& RiderOf(SceneObject& racer, SceneObject& body) {
    if (SceneObject* r = body.Find("Rider")) return *r;
    if (SceneObject* r = racer.Find("Rider")) return *r;
    return body.CreateChild("Rider");
}

}  // namespace

RacerColours ColoursFor(std::string_view vehicleName) {
    static constexpr std::array<Vec4, 10> kPaints = {{
        {0.85f, 0.10f, 0.08f, 1},
        {0.10f, 0.35f, 0.85f, 1},
        {0.95f, 0.75f, 0.05f, 1},
        {0.10f, 0.65f, 0.25f, 1},
        {0.95f, 0.45f, 0.05f, 1},
        {0.55f, 0.15f, 0.75f, 1},
        {0.05f, 0.70f, 0.80f, 1},
        {0.92f, 0.92f, 0.92f, 1},
        {0.15f, 0.15f, 0.17f, 1},
        {0.90f, 0.20f, 0.55f, 1},
    }};
    static constexpr std::array<Vec4, 5> kSuits = {{
        {0.12f, 0.12f, 0.16f, 1},
        {0.85f, 0.85f, 0.88f, 1},
        {0.15f, 0.20f, 0.45f, 1},
        {0.45f, 0.10f, 0.10f, 1},
        {0.20f, 0.22f, 0.20f, 1},
    }};
    // FNV-1a: the same name always gives the same colours, on every run and machine.
    uint32_t h = 2166136261u;
    for (char c : vehicleName) h = (h ^ uint8_t(c)) * 16777619u;
    RacerColours c;
    c.paint = kPaints[h % kPaints.size()];
    // A career bike is painted as the garage shows it (its row in bikes.json).
    if (const BikeRecord* bike = CareerBikeNamed(vehicleName)) c.paint = Vec4(bike->paint, 1.0f);
    c.suit = kSuits[(h >> 8) % kSuits.size()];
    c.helmet = kPaints[(h >> 16) % kPaints.size()];
    return c;
}

engine::MeshDataRef BikeMesh(bool withWheels) {
    static const engine::MeshDataRef whole = MakeBike(true), frame = MakeBike(false);
    return withWheels ? whole : frame;
}

engine::MeshDataRef BikeWheelMesh() {
    static const engine::MeshDataRef mesh = MakeWheel();
    return mesh;
}

engine::MeshDataRef RiderMesh() {
    static const engine::MeshDataRef mesh = MakeRider();
    return mesh;
}

engine::MeshDataRef ShadowMesh() {
    static const engine::MeshDataRef mesh = [] {
        MeshBuilder b("Shadow");
        // A soft contact patch under the tyres; the sun's shadow map casts the real shadow.
        b.AddDisc(Place(Vec3(0, 0.03f, 0), Vec3(0), Vec3(0.38f, 1.0f, 1.1f)), 1.0f, 16, Vec4(1.0f));
        return b.Build();
    }();
    return mesh;
}

bool HasRacerLook(const SceneObject& racer) {
    const SceneObject* body = racer.Find("Body");
    const auto* filter = body ? body->GetComponent<engine::MeshFilter>() : nullptr;
    return filter && (filter->mesh.data || filter->mesh.kind != engine::MeshKind::None);
}

void AddRacerLook(SceneObject& racer, const RacerColours& colours) {
    if (HasRacerLook(racer)) return;
    const std::string name = racer.name();
    SceneObject& body = ChildOf(racer, "Body");
    auto trim = Make("BikeTrim", colours.trim);
    auto metal = Make("BikeMetal", Vec4(1.0f));
    // The wheels are parts of their own, so they can spin and steer.
    Dress(body, BikeMesh(false), {Make("BikePaint", colours.paint), trim, metal});
    if (const auto* r = body.GetComponent<engine::Renderer>();
        r && r->sharedMaterials().size() >= 3) {
        trim = r->sharedMaterials()[1];
        metal = r->sharedMaterials()[2];
    }
    for (const auto& [name, at] :
         {std::pair{"FrontWheel", kFrontWheel}, std::pair{"RearWheel", kRearWheel}}) {
        SceneObject& wheel = ChildOf(body, name);
        wheel.transform().setLocalPosition(at);
        Dress(wheel, BikeWheelMesh(), {trim, metal});
    }
    SceneObject& tail = ChildOf(body, "TailLight");
    tail.transform().setLocalPosition(Vec3(0, 0.98f, -0.82f));
    Dress(tail, MakeLampMesh(false), {Make("TailLight", kTailDim, "Unlit/Color")});
    SceneObject& head = ChildOf(body, "HeadLight");
    head.transform().setLocalPosition(Vec3(0, 0.98f, 0.74f));
    Dress(head, MakeLampMesh(true),
          {Make("HeadLight", Vec4(1.0f, 0.95f, 0.8f, 1.0f), "Unlit/Color")});
    if (!racer.GetComponent<BikeMotion>()) racer.AddComponent<BikeMotion>();
    Dress(RiderOf(racer, body), RiderMesh(),
          {Make("RiderSuit", colours.suit), Make("RiderHelmet", colours.helmet),
           Make("RiderGear", kVisor)});
    Dress(ChildOf(racer, "Shadow"), ShadowMesh(),
          {Make("Shadow", Vec4(0, 0, 0, 0.25f), "Unlit/Transparent")});
}

void AddRacerLook(SceneObject& racer) {
    const auto* stats = racer.GetComponent<Kestrix::Statistics>();
    const std::string_view vehicle =
        stats ? std::string_view(stats->racerDetails.vehicleName) : std::string_view(racer.name());
    AddRacerLook(racer, ColoursFor(vehicle));
}

void RacerLooks::LateUpdate() { DressAll(); }

void RacerLooks::DressAll() {
    engine::Scene* scene = gameObject().scene();
    if (!scene) return;
    // Racers, labels and markers are made at the root of the scene.
    for (const auto& root : scene->roots()) {
        if (root->GetComponent<Kestrix::Statistics>()) {
            if (!HasRacerLook(*root)) AddRacerLook(*root);
            continue;
        }
        if (root->GetComponent<Kestrix::RacerLabel>())
            if (auto* text = root->GetComponentInChildren<engine::ui::Text>(true)) {
                // Only a label still in the text's stock look is restyled.
                if (text->color == engine::ui::Text().color) {
                    text->color = engine::ui::colors::White;
                    text->fontSize = 16;
                    text->fontStyle = engine::ui::FontStyle::Bold;
                }
            }
    }
}

}  // namespace scenes
