/*
 * Builds the opening scene: a lit stage with a turning bike and the logo, seen through a canvas
 * that holds the splash, the privacy notice and the loading sheet. The three sheets start hidden
 * and go to PolicyManager, which also answers the notice's two buttons. Music and the ad and
 * analytics objects complete the scene. The builder only creates and links objects; the components
 * act once the scene runs.
 */
#include "scenes/FirstScene.h"
#include "scenes/ShowStage.h"

#include "career/BackGroundSound.h"
#include "career/Movement.h"
#include "career/Rotate.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshData.h"
#include "platform/runtime/Scene.h"
#include "scenes/CareerContent.h"
#include "scenes/GameLogo.h"
#include "scenes/MenuBuild.h"
#include "scenes/RacerLooks.h"
#include "scenes/SplashSkip.h"
#include "services/AnalyticsEventsFirebase.h"
#include "services/PolicyManager.h"
#include "services/SplashScreen.h"
#include "services/ZbAds.h"

namespace scenes {

using engine::Ref;
using engine::SceneObject;
using engine::Vec3;
namespace eui = engine::ui;
using ui::Box;

namespace {

void BuildBackdrop(engine::Scene& scene) {
    SceneObject& view = scene.CreateObject("SplashView");
    // The camera stands at z -4.5 and looks towards positive z, so a larger z is farther away: the
    // bike at 0, the logo at 1.2, the streak at 3.
    view.transform().setPosition(Vec3(0, 1.6f, -4.5f));
    view.transform().LookAt(Vec3(0, 0.5f, 0));
    auto& lens = view.AddComponent<engine::Camera>();
    lens.backgroundColor = engine::Vec4(0.02f, 0.02f, 0.03f, 1.0f);
    view.AddComponent<engine::AudioListener>();
    AddStageLight(scene, &lens);
    AddShowStage(scene.CreateObject("SplashStage"));
    // A bike turning on its stand under the title, and a streak of light passing behind it.
    SceneObject& bike = scene.CreateObject("SplashBike");
    engine::MeshDataRef mesh = BikeMesh();
    // A custom slot carries its mesh data along, and the name is taken from the mesh itself.
    bike.AddComponent<engine::MeshFilter>().mesh =
        engine::MeshSlot{mesh->name, engine::MeshKind::Custom, mesh};
    auto paint = std::make_shared<engine::Material>("SplashBikePaint");
    paint->color = engine::Vec4(0.85f, 0.12f, 0.1f, 1.0f);
    auto trim = std::make_shared<engine::Material>("SplashBikeTrim");
    trim->color = engine::Vec4(0.12f, 0.12f, 0.14f, 1.0f);
    // The order of the list counts: paint, trim, metal. The metal is given no colour here and
    // keeps the material's default.
    bike.AddComponent<engine::Renderer>().setSharedMaterials(
        {paint, trim, std::make_shared<engine::Material>("SplashBikeMetal")});
    bike.AddComponent<Rotate>();
    // The game's logo over the stage, lit by the key light and casting on the dark behind.
    SceneObject& logo = scene.CreateObject("SplashLogo");
    logo.transform().setPosition(Vec3(0, 1.75f, 1.2f));
    logo.transform().setEulerAngles(Vec3(-8, 0, 0));
    engine::MeshDataRef mark = GameLogoMesh();
    logo.AddComponent<engine::MeshFilter>().mesh =
        engine::MeshSlot{mark->name, engine::MeshKind::Custom, mark};
    auto red = std::make_shared<engine::Material>("LogoRedline");
    red->color = engine::Vec4(0.92f, 0.14f, 0.1f, 1.0f);
    auto white = std::make_shared<engine::Material>("LogoRiders");
    white->color = engine::Vec4(0.95f, 0.95f, 0.97f, 1.0f);
    // Unlit, so the bars keep this colour whatever the key light does, while the lettering is
    // shaded.
    auto bars = std::make_shared<engine::Material>("LogoBars", "Unlit/Color");
    bars->color = engine::Vec4(1.0f, 0.45f, 0.2f, 1.0f);
    logo.AddComponent<engine::Renderer>().setSharedMaterials({red, white, bars});
    // A streak of light passing behind the bike.
    SceneObject& streak = scene.CreateObject("LightStreak");
    // Starts well to one side at x -9 and travels towards positive x, since its movement vector
    // below has no other part. It passes behind both the bike and the logo.
    streak.transform().setPosition(Vec3(-9, 1.2f, 3));
    streak.transform().setLocalScale(Vec3(3.0f, 0.04f, 0.04f));
    // A built-in cube needs no mesh data, hence the null. The scale above stretches it into a bar
    // 3 long and 0.04 thick.
    streak.AddComponent<engine::MeshFilter>().mesh =
        engine::MeshSlot{"streak", engine::MeshKind::Cube, nullptr};
    // The transparent shader lets the alpha of 0.8 show the stage through the streak.
    auto glow = std::make_shared<engine::Material>("LightStreak", "Unlit/Transparent");
    glow->color = engine::Vec4(1.0f, 0.35f, 0.25f, 0.8f);
    streak.AddComponent<engine::Renderer>().setSharedMaterial(glow);
    streak.AddComponent<Movement>().movementVector = Vec3(3.0f, 0, 0);
}

// The ad and analytics controllers move to the objects kept across loads as they wake. They
// share one root, built last: a root that leaves the scene while the scene wakes must not make
// the wake-up skip the root after it.
void BuildServices(engine::Scene& scene) {
    SceneObject& services = scene.CreateObject("Services");
    services.CreateChild("ZbAds").AddComponent<ZbAds>();
    services.CreateChild("AnalyticsEventsFirebase").AddComponent<AnalyticsEventsFirebase>();
}

}  // namespace

void BuildFirstScene(engine::Scene& scene) {
    BuildBackdrop(scene);

    SceneObject& canvas = ui::Canvas(scene, "PolicyCanvas", 0);
    // See-through, so the bike behind the logo shows.
    SceneObject& splash = ui::Sheet(canvas, "Splash", false, eui::Color{0.02f, 0.02f, 0.03f, 0.2f});

    SceneObject& privacy = ui::Sheet(canvas, "Privacy", false);
    ui::Label(privacy, "Title", "YOUR PRIVACY", Box{{0.5f, 0.8f}, {900, 70}, {0, 0}}, 44);
    auto& body = ui::Label(
        privacy, "Body",
        "This game shows advertisements and sends anonymous usage events so we can improve "
        "it. Read our privacy policy to see what is collected and why. Press ACCEPT to "
        "agree and start playing.",
        Box{{0.5f, 0.55f}, {900, 220}, {0, 0}}, 26);
    // Without wrapping the text would run on as one line, far past its 900 wide box.
    body.wrap = true;

    // Made after the notice and fully opaque, so it hides whatever lies under it on the canvas.
    SceneObject& loading =
        ui::Sheet(canvas, "Loading", false, eui::Color{0.02f, 0.02f, 0.03f, 1.0f});
    ui::Label(loading, "Text", "LOADING...", Box{{0.5f, 0.5f}, {600, 80}, {0, 0}}, 40);

    SceneObject& controller = scene.CreateObject("PolicyManager");
    auto& policy = controller.AddComponent<PolicyManager>();
    controller.AddComponent<SplashSkip>();
    policy.PrivacyCanvus = Ref<SceneObject>(&privacy);
    policy.LoadingCanvus = Ref<SceneObject>(&loading);
    policy.SplashScreen = Ref<SceneObject>(&splash);
    // VisiteSiteButton takes no address, so the controller has to be given it here.
    policy.PrivacyAddress = CareerLinks().privacyPolicy;
    // The handlers hold a reference to the PolicyManager component, so its object must last as
    // long as the notice does.
    ui::Button(privacy, "VisitButton", "PRIVACY POLICY", Box{{0.5f, 0.25f}, {300, 64}, {-180, 0}},
               [&policy] { policy.VisiteSiteButton(); });
    ui::Button(privacy, "AcceptButton", "ACCEPT", Box{{0.5f, 0.25f}, {300, 64}, {180, 0}},
               [&policy] { policy.AcceptButton(); });

    // The plain splash-then-menu controller, off: switching it on instead of the policy
    // controller gives a build without the notice.
    SceneObject& plain = scene.CreateObject("SplashScreen");
    plain.AddComponent<SplashScreen>();
    // Only one of the two controllers should be active; with both on, each would run the splash in
    // its own way.
    plain.SetActive(false);

    SceneObject& music = scene.CreateObject("SplashMusic");
    auto& source = music.AddComponent<engine::AudioSource>();
    // The source does not start by itself on waking; BackGroundSound receives it below.
    source.playOnAwake = false;
    source.loop = true;
    source.clip = engine::AudioClip::Make("splash-theme", 30.0f);
    music.AddComponent<BackGroundSound>().audio = Ref<engine::AudioSource>(&source);

    BuildServices(scene);
}

}  // namespace scenes
