/*
 * Turns a bare race scene into a drawn one, with sky, ground, road, scenery, start gantry, sun,
 * cameras, HUD extras and effects. DressSceneIfBare loads the track file named after the scene and
 * passes it to DressRaceScene, which samples the centre line and the profile once and builds the
 * track's geometry from them, so the parts fit together. The root object "Scenery" both holds the
 * result and marks the scene as dressed; both functions look for it first and leave if it exists.
 */
#include "scenes/RaceLooks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "kit/CameraManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Paths.h"
#include "platform/runtime/Scene.h"
#include "platform/runtime/SceneObject.h"
#include "race/WaypointCircuit.h"
#include "scenes/RaceCameraRig.h"
#include "scenes/RaceEffects.h"
#include "scenes/RaceHudExtras.h"
#include "scenes/RacerLooks.h"
#include "scenes/SpeedLens.h"
#include "scenes/SurfaceMaterials.h"
#include "scenes/TrackData.h"
#include "scenes/TrackMeshes.h"
#include "scenes/TrackScenery.h"

namespace scenes {

using engine::MaterialRef;
using engine::SceneObject;
using engine::Vec3;
using engine::Vec4;

namespace {

constexpr const char* kSceneryRoot = "Scenery";
constexpr float kSkyRadius = 1400.0f;
constexpr float kFogDensity = 0.0016f;
constexpr float kPieceSize = 80.0f;  // metres; big meshes are cut into squares this wide

// Makes a new material on each call, so a caller can recolour its own without touching others, as
// the sky does.
MaterialRef Material(const char* name, const char* shader = "Standard",
                     engine::TextureRef texture = nullptr) {
    auto m = std::make_shared<engine::Material>(name, shader);
    m->mainTexture = std::move(texture);
    return m;
}

SceneObject& Drawn(SceneObject& parent, const char* name, engine::MeshDataRef mesh,
                   std::vector<MaterialRef> materials) {
    SceneObject& obj = parent.CreateChild(name);
    obj.AddComponent<engine::MeshFilter>().mesh =
        engine::MeshSlot{name, engine::MeshKind::Custom, std::move(mesh)};
    obj.AddComponent<engine::Renderer>().setSharedMaterials(std::move(materials));
    return obj;
}

// A large mesh as pieces on a ground grid under one parent, so the renderer draws only the
// pieces in view (the software renderer shades every vertex it is given).
SceneObject& DrawnPieces(SceneObject& parent, const char* name, const engine::MeshData& mesh,
                         const std::vector<MaterialRef>& materials, float cell) {
    SceneObject& group = parent.CreateChild(name);
    for (auto& piece : engine::SplitIntoCells(mesh, cell)) {
        SceneObject& obj = group.CreateChild(piece->name);
        // Braced initialisers run left to right, so the name is read before piece is moved away.
        obj.AddComponent<engine::MeshFilter>().mesh =
            engine::MeshSlot{piece->name, engine::MeshKind::Custom, std::move(piece)};
        obj.AddComponent<engine::Renderer>().setSharedMaterials(materials);
    }
    return group;
}

// A 32-bit FNV-1a hash. Unlike std::hash it does not depend on the standard library, and the
// uint8_t cast gives the same result whether char is signed or not, so a track name keeps its seed
// across builds.
unsigned SeedOf(const std::string& name) {
    uint32_t h = 2166136261u;
    for (char c : name) h = (h ^ uint8_t(c)) * 16777619u;
    return h;
}

SceneObject* FindRoot(const engine::Scene& scene, const char* name) {
    for (const auto& r : scene.roots())
        if (r->name() == name) return r.get();
    return nullptr;
}

void DressCameras(engine::Scene& scene) {
    Kestrix::CameraManager* manager = nullptr;
    for (const auto& r : scene.roots())
        if ((manager = r->GetComponentInChildren<Kestrix::CameraManager>(true))) break;
    if (!manager) return;
    auto lens = [](SceneObject* obj, float fov) {
        // An object that already has a Camera keeps its own settings, and an unset camera slot is
        // skipped.
        if (!obj || obj->GetComponent<engine::Camera>()) return;
        auto& cam = obj->AddComponent<engine::Camera>();
        cam.fieldOfView = fov;
        cam.backgroundColor = SkyHorizonColour();
        cam.fogDensity = kFogDensity;
    };
    lens(manager->playerCamera.get(), 62.0f);
    // Kept outside the lens helper, so a chase camera that came with its own Camera still gets a
    // SpeedLens. The base repeats the 62 given to the lens above; change both together.
    if (SceneObject* chase = manager->playerCamera.get();
        chase && !chase->GetComponent<SpeedLens>())
        chase->AddComponent<SpeedLens>().baseFieldOfView = 62.0f;
    lens(manager->startingGridCamera.get(), 50.0f);
    lens(manager->cinematicCamera.get(), 38.0f);
    if (!manager->gameObject().GetComponent<RaceCameraRig>())
        manager->gameObject().AddComponent<RaceCameraRig>();
}

}  // namespace

engine::TextureRef AsphaltTexture() { return SurfaceTexture("Asphalt"); }

engine::TextureRef ChequerTexture() {
    // Built on the first call and shared by later ones, so editing its pixels would change both
    // the gantry banner and the finish line.
    static const engine::TextureRef texture = [] {
        constexpr int kSize = 64, kSquares = 8;
        auto t = engine::Texture::Make("Chequer", kSize, kSize);
        t->pixels.resize(size_t(kSize) * kSize * 4);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                // Multiplying before dividing keeps the integer arithmetic right: pixel 7 gives 56
                // / 64 = 0 and pixel 8 gives 1, so squares are 8 pixels wide. Even sums are dark,
                // starting with the square at (0, 0).
                const bool dark = ((x * kSquares / kSize) + (y * kSquares / kSize)) % 2 == 0;
                uint8_t* p = &t->pixels[(size_t(y) * kSize + size_t(x)) * 4];
                p[0] = p[1] = p[2] = dark ? 25 : 240;
                p[3] = 255;
            }
        return engine::TextureRef(t);
    }();
    return texture;
}

void DressRaceScene(engine::Scene& scene, const TrackData& track) {
    if (FindRoot(scene, kSceneryRoot)) return;
    const CentreLine line = SampleCentreLine(track);
    if (line.size() < 3) {
        engine::Log::Warning("RENDER: track " + track.name + " has too few path nodes to draw");
        return;
    }
    const TrackProfile profile = TrackProfile::For(track);
    SceneObject& root = scene.CreateObject(kSceneryRoot);

    Vec3 lo = line.position.front(), hi = lo;
    for (const Vec3& p : line.position) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    auto skyMaterial = Material("Sky", "Sky/Procedural", CloudTexture());
    skyMaterial->color = SkyZenithColour();
    SceneObject& sky = Drawn(root, "Sky", BuildSkyMesh(kSkyRadius), {skyMaterial});
    sky.transform().setPosition(Vec3(0.5f * (lo.x + hi.x), 0.0f, 0.5f * (lo.z + hi.z)));
    sky.GetComponent<engine::Renderer>()->castShadows = false;
    // The material lists below are positional: road, paint, kerb, verge and barrier have to stay
    // in the order of the parts in BuildTrackMesh's mesh. Ground pieces are 160 m wide, twice the
    // road's.
    const TrackSurfaces& look = track.surfaces;
    SceneObject& ground = DrawnPieces(root, "Ground", *BuildGroundMesh(line),
                                      {MakeSurfaceMaterial(look.ground)}, kPieceSize * 2.0f);
    // The road's parts carry their colours in the vertices (stripes, blocks); the surfaces
    // add the texture.
    SceneObject& surface =
        DrawnPieces(root, "TrackSurface", *BuildTrackMesh(line, profile),
                    {MakeSurfaceMaterial(look.road), MakeSurfaceMaterial(look.paint),
                     MakeSurfaceMaterial(look.kerb), MakeSurfaceMaterial(look.verge),
                     MakeSurfaceMaterial(look.barrier)},
                    kPieceSize);
    // Ground and road only receive shadows (their barriers are too low to matter); the ground
    // is drawn after what stands on it, which then hides its pixels before they are shaded.
    for (SceneObject* flat : {&ground, &surface}) {
        // Both objects are groups whose renderers sit on the child pieces, so the flags are set
        // piece by piece.
        std::vector<engine::Renderer*> pieces;
        flat->GetComponentsInChildren(pieces, true);
        for (engine::Renderer* r : pieces) {
            r->castShadows = false;
            if (flat == &ground) r->drawOrder = engine::Renderer::kGroundOrder;
        }
    }
    // The track's own scenery list wins; an empty one is replaced by generated scenery, seeded
    // from the track's name so that the seed is the same on each load.
    AddTrackScenery(
        root, line, profile,
        track.scenery.empty() ? GeneratedScenery(line, profile, SeedOf(track.name)) : track.scenery,
        track.name);

    // Gantry and line hang under this object, so its position and yaw carry both. Height comes
    // from the first centre line point; the finish data supplies x, z and yaw.
    SceneObject& finish = root.CreateChild("StartFinish");
    finish.transform().setPosition(
        Vec3(track.finish.position.x, line.position.front().y, track.finish.position.z));
    finish.transform().setEulerAngles(Vec3(0.0f, track.finish.yaw, 0.0f));
    SceneObject& gantry =
        Drawn(finish, "Gantry", BuildGantryMesh(profile),
              {Material("GantryFrame"), Material("GantryBanner", "Standard", ChequerTexture())});
    // Solid for the cameras only: trigger volumes on the scenery layer, which no racer reacts to.
    for (const SolidBox& box : GantryFrame(profile)) {
        // Placed in the gantry's local space, with boxes taken from the same profile as the mesh,
        // so a change to the profile reaches both.
        SceneObject& part = gantry.CreateChild("Solid");
        part.setLayer(engine::LayerMask::kScenery);
        part.transform().setLocalPosition(box.centre);
        auto& collider = part.AddComponent<engine::BoxCollider>();
        collider.isTrigger = true;
        collider.size = box.size;
    }
    Drawn(finish, "Line", BuildFinishLineMesh(profile),
          {Material("FinishLine", "Standard", ChequerTexture())})
        .GetComponent<engine::Renderer>()
        ->castShadows = false;

    SceneObject& sun = root.CreateChild("Sun");
    sun.transform().setEulerAngles(Vec3(36.0f, 160.0f, 0.0f));
    sun.AddComponent<engine::Light>();

    // Goes on the root because DressSceneIfBare looks for it there to run DressAll.
    root.AddComponent<RacerLooks>();
    DressCameras(scene);
    AddRaceHudExtras(scene, line);
    AddRaceEffects(root, line, profile);
}

// Returns false when the scene is already dressed, has no WaypointCircuit or its track file fails
// to load. The file follows the scene's name: a scene called Harbour reads tracks/Harbour.json.
bool DressSceneIfBare(engine::Scene& scene) {
    if (FindRoot(scene, kSceneryRoot)) return false;
    if (!scene.FindObjectOfType<Kestrix::WaypointCircuit>(true)) return false;
    std::string error;
    std::optional<TrackData> track =
        LoadTrack(engine::Paths::AssetPath("tracks/" + scene.name() + ".json"), error);
    if (!track) {
        // Marked as dressed all the same, so the missing file is reported once.
        engine::Log::Warning("RENDER: " + error);
        scene.CreateObject(kSceneryRoot);
        return false;
    }
    DressRaceScene(scene, *track);
    // Looked up again because DressRaceScene returns nothing and can stop before making the root,
    // so null has to be handled.
    if (SceneObject* root = FindRoot(scene, kSceneryRoot))
        if (auto* looks = root->GetComponent<RacerLooks>()) looks->DressAll();
    return true;
}

}  // namespace scenes
