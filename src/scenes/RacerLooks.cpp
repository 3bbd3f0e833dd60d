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
#include "scenes/RacerDetail.h"
#include "scenes/RiderOnBike.h"

namespace scenes {

using engine::Mat4;
using engine::MeshBuilder;
using engine::Place;
using engine::SceneObject;
using engine::Vec3;
using engine::Vec4;

namespace {

const Vec4 kVisor{0.05f, 0.06f, 0.09f, 1.0f};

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
         {std::pair{"FrontWheel", kFrontWheelAt}, std::pair{"RearWheel", kRearWheelAt}}) {
        SceneObject& wheel = ChildOf(body, name);
        wheel.transform().setLocalPosition(at);
        Dress(wheel, BikeWheelMesh(), {trim, metal});
    }
    SceneObject& tail = ChildOf(body, "TailLight");
    tail.transform().setLocalPosition(kTailLightAt);
    Dress(tail, BikeLampMesh(false), {Make("TailLight", kTailDim, "Unlit/Color")});
    SceneObject& head = ChildOf(body, "HeadLight");
    head.transform().setLocalPosition(kHeadLightAt);
    Dress(head, BikeLampMesh(true),
          {Make("HeadLight", Vec4(1.0f, 0.95f, 0.8f, 1.0f), "Unlit/Color")});
    if (!racer.GetComponent<BikeMotion>()) racer.AddComponent<BikeMotion>();
    if (!racer.GetComponent<RacerDetail>()) racer.AddComponent<RacerDetail>();
    SceneObject& rider = RiderOf(racer, body);
    Dress(rider, RiderMesh(),
          {Make("RiderSuit", colours.suit), Make("RiderHelmet", colours.helmet),
           Make("RiderGear", kVisor)});
    SeatRider(body, rider);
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
