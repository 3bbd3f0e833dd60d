#include "scenes/FirstScene.h"

#include "career/BackGroundSound.h"
#include "career/Movement.h"
#include "career/Rotate.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Material.h"
#include "platform/runtime/Scene.h"
#include "scenes/CareerContent.h"
#include "scenes/MenuBuild.h"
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
    view.transform().setPosition(Vec3(0, 1.5f, -6));
    view.AddComponent<engine::AudioListener>();
    // A bike turning on its stand behind the logo, and a haze drifting past.
    SceneObject& bike = scene.CreateObject("SplashBike");
    bike.AddComponent<engine::MeshFilter>().mesh =
        engine::MeshSlot{"bike-body", engine::MeshKind::Cube, nullptr};
    auto paint = std::make_shared<engine::Material>("SplashBikePaint");
    paint->color = engine::Vec4(0.85f, 0.12f, 0.1f, 1.0f);
    bike.AddComponent<engine::Renderer>().setSharedMaterial(paint);
    bike.transform().setLocalScale(Vec3(0.8f, 1.0f, 2.0f));
    bike.AddComponent<Rotate>();
    SceneObject& haze = scene.CreateObject("Haze");
    haze.transform().setPosition(Vec3(-8, 3, 10));
    haze.AddComponent<engine::MeshFilter>().mesh =
        engine::MeshSlot{"haze", engine::MeshKind::Quad, nullptr};
    haze.AddComponent<Movement>().movementVector = Vec3(0.6f, 0, 0);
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
    SceneObject& splash = ui::Sheet(canvas, "Splash", false, eui::Color{0.02f, 0.02f, 0.03f, 1.0f});
    ui::Picture(splash, "Logo", Box{{0.5f, 0.55f}, {420, 220}, {0, 0}}, eui::colors::White,
                "splash-logo");
    ui::Label(splash, "Title", "REDLINE RIDERS", Box{{0.5f, 0.3f}, {900, 90}, {0, 0}}, 64).color =
        ui::kAccent;

    SceneObject& privacy = ui::Sheet(canvas, "Privacy", false);
    ui::Label(privacy, "Title", "YOUR PRIVACY", Box{{0.5f, 0.8f}, {900, 70}, {0, 0}}, 44);
    auto& body = ui::Label(
        privacy, "Body",
        "This game shows advertisements and sends anonymous usage events so we can improve "
        "it. Read our privacy policy to see what is collected and why. Press ACCEPT to "
        "agree and start playing.",
        Box{{0.5f, 0.55f}, {900, 220}, {0, 0}}, 26);
    body.wrap = true;

    SceneObject& loading =
        ui::Sheet(canvas, "Loading", false, eui::Color{0.02f, 0.02f, 0.03f, 1.0f});
    ui::Label(loading, "Text", "LOADING...", Box{{0.5f, 0.5f}, {600, 80}, {0, 0}}, 40);

    SceneObject& controller = scene.CreateObject("PolicyManager");
    auto& policy = controller.AddComponent<PolicyManager>();
    policy.PrivacyCanvus = Ref<SceneObject>(&privacy);
    policy.LoadingCanvus = Ref<SceneObject>(&loading);
    policy.SplashScreen = Ref<SceneObject>(&splash);
    policy.PrivacyAddress = CareerLinks().privacyPolicy;
    ui::Button(privacy, "VisitButton", "PRIVACY POLICY", Box{{0.5f, 0.25f}, {300, 64}, {-180, 0}},
               [&policy] { policy.VisiteSiteButton(); });
    ui::Button(privacy, "AcceptButton", "ACCEPT", Box{{0.5f, 0.25f}, {300, 64}, {180, 0}},
               [&policy] { policy.AcceptButton(); });

    // The plain splash-then-menu controller, off: switching it on instead of the policy
    // controller gives a build without the notice.
    SceneObject& plain = scene.CreateObject("SplashScreen");
    plain.AddComponent<SplashScreen>();
    plain.SetActive(false);

    SceneObject& music = scene.CreateObject("SplashMusic");
    auto& source = music.AddComponent<engine::AudioSource>();
    source.playOnAwake = false;
    source.loop = true;
    source.clip = engine::AudioClip::Make("splash-theme", 30.0f);
    music.AddComponent<BackGroundSound>().audio = Ref<engine::AudioSource>(&source);

    BuildServices(scene);
}

}  // namespace scenes
