/*
 * Builds the kit's front end: click sound, showroom stage, one KXMenuManager and the canvas with
 * its screens. FillContent turns the content records into the controller's own lists, and it has
 * to run before the screens are filled, because the customisation screen ties its price labels to
 * those lists. The wiring goes both ways: buttons call the controller through a captured
 * reference, and the controller reaches the widgets through the Ref fields set here. The order in
 * which objects are added to the canvas is their drawing order, so moving a line can put one
 * screen under another.
 */
#include "scenes/KitMenuScene.h"

#include <string>

#include "kitmenu/KXMenuManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Scene.h"
#include "race/SoundManager.h"
#include "scenes/FormWidgets.h"
#include "scenes/KitMenuParts.h"
#include "scenes/KitShowroom.h"
#include "scenes/MenuBuild.h"

namespace scenes {

using engine::Ref;
using engine::SceneObject;
using Kestrix::KXMenuManager;
namespace eui = engine::ui;
using ui::Box;
using namespace kitmenu;

namespace {

// Used by the career buttons of both the main screen and the mode panel, so the two cannot drift
// apart.
constexpr const char* kCareerMenu = "MainMenuQuor";

// The prompt's OK sits in the middle when it is the only button (a shortfall, a message).
class PromptButtons : public engine::Component {
public:
    Ref<eui::RectTransform> accept;
    Ref<SceneObject> cancel;
    // Cancel's state is read afresh on each call, so code that shows or hides Cancel need not
    // re-centre OK itself. With Cancel shown, OK stands at -130 opposite Cancel's +130; with
    // Cancel hidden or its reference empty, OK goes to 0.
    void LateUpdate() override {
        if (eui::RectTransform* r = accept.get())
            r->anchoredPosition.x = cancel && cancel->activeSelf() ? -130.0f : 0.0f;
    }
};

void BuildSound(engine::Scene& scene) {
    SceneObject& obj = scene.CreateObject("SoundManager");
    auto& source = obj.AddComponent<engine::AudioSource>();
    source.playOnAwake = false;
    auto& sound = obj.AddComponent<Kestrix::SoundManager>();
    sound.additionalGameSounds.push_back({"Button", engine::AudioClip::Make("Button", 0.12f)});
}

// The records the controller works on: vehicles with their models and materials, tracks, and
// the offers with one texture per vehicle. Every vehicle starts in the first colour and rim.
void FillContent(KXMenuManager& menu, const KitContent& content, SceneObject& stage) {
    // Vehicles are added in content order, and each offer below gets its textures in the same
    // order. Index v therefore means the same vehicle in menuVehicles and in an offer's
    // visualUpgrade, provided the controller's lists were empty on entry.
    for (const KitVehicleRecord& r : content.vehicles) {
        // The record takes over the very materials the model is drawn with, so a texture set
        // through vehicleBody or VehicleRims shows on the model at once.
        const ShowroomVehicle model = ShowroomModel(stage, r);
        Kestrix::MenuVehicle v;
        v.name = r.name;
        v.resourceName = r.resourceName;
        v.vehicle = Ref<SceneObject>(model.model);
        v.price = r.price;
        v.unlocked = r.owned;
        v.vehicleBody = model.body;
        v.VehicleRims = model.rims;
        v.speed = r.speed;
        v.acceleration = r.acceleration;
        v.handling = r.handling;
        v.braking = r.braking;
        menu.menuVehicles.push_back(std::move(v));
    }
    for (const KitTrackRecord& r : content.tracks) {
        Kestrix::MenuTrack t;
        t.name = r.name;
        t.trackLength = r.length;
        t.sceneName = r.sceneName;
        t.image = r.preview;
        t.raceType = r.raceType;
        t.aiDifficulty = r.difficulty;
        t.laps = r.laps;
        t.aiCount = r.opponents;
        t.price = r.price;
        t.unlocked = r.owned;
        menu.menuTracks.push_back(std::move(t));
    }
    // The tuples hold pointers, so although each binding is a copy, list still leads to the
    // controller's own vector. The flag only tells OfferTexture which finish to paint.
    for (auto [offers, list, rim] : {std::tuple{&content.colours, &menu.bodyColors, false},
                                     std::tuple{&content.rims, &menu.rims, true}}) {
        for (const KitOfferRecord& o : *offers) {
            Kestrix::VisualUpgrade u;
            u.name = o.name;
            u.ID = o.id;
            u.price = o.price;
            for (const KitVehicleRecord& r : content.vehicles)
                u.visualUpgrade.push_back({r.name, OfferTexture(o, r, rim)});
            list->push_back(std::move(u));
        }
    }
    // Needs both lists complete, so it comes last. The emptiness checks matter because element 0
    // is read directly; without any offers the material simply keeps the texture it has. The first
    // offer is applied whatever its price.
    for (size_t v = 0; v < menu.menuVehicles.size(); ++v) {
        if (!menu.bodyColors.empty())
            menu.menuVehicles[v].vehicleBody->mainTexture =
                menu.bodyColors[0].visualUpgrade[v].texture;
        if (!menu.rims.empty())
            menu.menuVehicles[v].VehicleRims->mainTexture = menu.rims[0].visualUpgrade[v].texture;
    }
}

void BuildTopBar(KitParts& parts) {
    KXMenuManager& m = parts.menu;
    SceneObject& bar = ui::Element(parts.canvas, "TopBar", Box{{0.5f, 1.0f}, {1280, 64}, {0, -32}});
    auto& strip = bar.AddComponent<eui::Image>();
    strip.color = eui::Color{0, 0, 0, 0.5f};
    // The strip lets pointer hits through, so on the bar only the buttons take presses.
    strip.raycastTarget = false;
    ui::Button(bar, "BackButton", "BACK", Box{{0, 0.5f}, {140, 50}, {85, 0}}, [&m] { m.Back(); });
    m.menuState = Ref<eui::Text>(
        &ui::Label(bar, "Title", "RACE KIT", Box{{0.5f, 0.5f}, {600, 56}, {0, 0}}, 36));
    ui::Picture(bar, "CoinIcon", Box{{1, 0.5f}, {40, 40}, {-380, 0}}, ui::kGold, "coin");
    auto& coins = ui::Label(bar, "Coins", "0", Box{{1, 0.5f}, {180, 50}, {-260, 0}}, 28,
                            eui::TextAnchor::MiddleLeft);
    coins.color = ui::kGold;
    m.playerCurrency = Ref<eui::Text>(&coins);
    ui::Button(bar, "SettingsButton", "SETTINGS", Box{{1, 0.5f}, {150, 50}, {-90, 0}},
               [&m] { m.Settings(); });
}

void BuildMainPanel(KitParts& parts, SceneObject& panel) {
    KXMenuManager& m = parts.menu;
    ui::Label(panel, "Title", "RACE KIT", Box{{0.2f, 0.8f}, {500, 80}, {0, 0}}, 60).color =
        ui::kAccent;
    struct Entry {
        const char* name;
        const char* caption;
        std::function<void()> press;
    };
    // Quit makes the same Back call as the top bar's button, so the controller decides what
    // leaving the main screen means. The career entry loads its scene directly and therefore asks
    // for the click sound itself.
    const Entry entries[] = {
        {"ShowroomButton", "SHOWROOM", [&m] { m.VehicleSelect(); }},
        {"RaceButton", "RACE", [&m] { m.TrackSelect(); }},
        {"ModesButton", "MODES", [&m] { m.ModeSelect(); }},
        {"SettingsButton", "SETTINGS", [&m] { m.Settings(); }},
        {"CareerButton", "CAREER MENU",
         [&m] {
             m.ButtonSFX();
             engine::SceneManager::LoadScene(kCareerMenu);
         }},
        {"QuitButton", "QUIT", [&m] { m.Back(); }},
    };
    // Buttons are 58 high and 70 apart, which leaves gaps of 12; the six entries run from 0 down
    // to -350.
    float y = 0.0f;
    for (const Entry& e : entries) {
        ui::Button(panel, e.name, e.caption, Box{{0.2f, 0.62f}, {320, 58}, {0, y}}, e.press);
        y -= 70.0f;
    }
}

void BuildModePanel(KitParts& parts, SceneObject& panel) {
    KXMenuManager& m = parts.menu;
    // The callbacks below belong to children of this panel, so the pointer they keep lasts as long
    // as they do.
    SceneObject* self = &panel;
    ui::Label(panel, "Title", "CHOOSE A MODE", Box{{0.5f, 0.75f}, {800, 70}, {0, 0}}, 44);
    ui::Button(panel, "SingleRaceButton", "SINGLE RACE", Box{{0.5f, 0.55f}, {360, 70}, {0, 0}},
               [&m, self] {
                   // This sheet was added to the canvas after the track chooser and would cover it
                   // if left active.
                   self->SetActive(false);
                   m.TrackSelect();
               });
    ui::Button(panel, "CareerButton", "CAREER", Box{{0.5f, 0.55f}, {360, 70}, {0, -90}}, [&m] {
        m.ButtonSFX();
        engine::SceneManager::LoadScene(kCareerMenu);
    });
    // The controller never hides this panel; its own back button does and returns to the
    // main screen.
    ui::Button(panel, "BackButton", "BACK", Box{{0.5f, 0.55f}, {360, 70}, {0, -180}}, [&m, self] {
        m.ButtonSFX();
        self->SetActive(false);
        // The state goes in before UpdateUI, which is given no argument to say which screen is
        // wanted.
        m.state = Kestrix::State::Main;
        m.UpdateUI();
    });
}

void BuildLoadingPanel(KitParts& parts, SceneObject& panel) {
    ui::Label(panel, "Text", "LOADING...", Box{{0.5f, 0.55f}, {600, 80}, {0, 0}}, 40);
    // The caption is fixed; only the bar's image goes to the controller.
    parts.menu.loadingBar = Ref<eui::Image>(
        &ui::Gauge(panel, "Bar", Box{{0.5f, 0.42f}, {600, 24}, {0, 0}}, ui::kAccent));
}

// What shows over every panel: arrows, the price with its lock and cart, the stat bars.
void BuildOverlay(KitParts& parts) {
    KXMenuManager& m = parts.menu;
    SceneObject& c = parts.canvas;
    auto& prev = ui::Button(c, "PrevArrow", "", Box{{0, 0.5f}, {80, 80}, {60, 0}},
                            [&m] { m.PreviousArrow(); });
    ui::Picture(prev.gameObject(), "Icon", Box{{0.5f, 0.5f}, {50, 50}, {0, 0}}, eui::colors::White,
                "arrow-left");
    auto& next =
        ui::Button(c, "NextArrow", "", Box{{1, 0.5f}, {80, 80}, {-60, 0}}, [&m] { m.NextArrow(); });
    ui::Picture(next.gameObject(), "Icon", Box{{0.5f, 0.5f}, {50, 50}, {0, 0}}, eui::colors::White,
                "arrow-right");
    m.prevArrow = Ref<eui::Button>(&prev);
    m.nextArrow = Ref<eui::Button>(&next);
    auto& price = ui::Label(c, "ItemPrice", "", Box{{0.5f, 0.2f}, {300, 44}, {0, 0}}, 32);
    price.color = ui::kGold;
    m.itemPrice = Ref<eui::Text>(&price);
    // Lock and cart share one place, 40 wide at -170, which touches the left edge of the 300 wide
    // price label at -150. Only one of them can be shown at a time without overlap, and both start
    // switched off.
    m.locked = Ref<eui::Image>(&ui::Picture(c, "Lock", Box{{0.5f, 0.2f}, {40, 40}, {-170, 0}},
                                            eui::colors::White, "lock"));
    m.locked->setEnabled(false);
    m.cart = Ref<eui::Image>(
        &ui::Picture(c, "Cart", Box{{0.5f, 0.2f}, {40, 40}, {-170, 0}}, ui::kGold, "coin"));
    m.cart->setEnabled(false);

    SceneObject& stats = ui::Element(c, "VehicleStats", Box{{1, 0.5f}, {360, 200}, {-300, 40}});
    const char* captions[] = {"SPEED", "ACCELERATION", "HANDLING", "BRAKING"};
    // Captions, fields and names are matched by index, so a new or moved stat has to change in all
    // three arrays and in the loop's count. The fields are held by address so that the loop can
    // fill the controller's own references.
    Ref<eui::Image>* bars[] = {&m.speed, &m.accel, &m.handling, &m.braking};
    const char* names[] = {"Speed", "Acceleration", "Handling", "Braking"};
    // Row centres lie at -30, -76, -122 and -168; the last row, 44 high, ends at -190 and just
    // fits the 200 high block.
    for (int k = 0; k < 4; ++k) {
        SceneObject& row =
            ui::Element(stats, names[k], Box{{0.5f, 1}, {360, 44}, {0, -30.0f - 46.0f * float(k)}});
        ui::Label(row, "Label", captions[k], Box{{0, 0.5f}, {150, 40}, {75, 0}}, 18,
                  eui::TextAnchor::MiddleLeft);
        *bars[k] = Ref<eui::Image>(
            &ui::Gauge(row, "Bar", Box{{1, 0.5f}, {200, 18}, {-100, 0}}, ui::kAccent));
    }
    m.vehicleStats = Ref<SceneObject>(&stats);
    stats.SetActive(false);
}

void BuildPrompt(KitParts& parts) {
    KXMenuManager& m = parts.menu;
    // The whole prompt hangs under this sheet, so switching the one object referenced by
    // promptPanel shows or hides window, texts and buttons together.
    SceneObject& sheet = ui::Sheet(parts.canvas, "Prompt", false, ui::kDimmer);
    SceneObject& window = ui::Element(sheet, "Window", Box{{0.5f, 0.5f}, {720, 300}, {0, 0}});
    window.AddComponent<eui::Image>().color = ui::kSheet;
    m.promptTitle =
        Ref<eui::Text>(&ui::Label(window, "Title", "", Box{{0.5f, 1}, {680, 60}, {0, -45}}, 36));
    m.promptTitle->color = ui::kGold;
    auto& text = ui::Label(window, "Text", "", Box{{0.5f, 0.55f}, {660, 90}, {0, 0}}, 24);
    m.promptText = Ref<eui::Text>(&text);
    // Scene bindings; the first purchase request replaces them.
    auto& ok = ui::Button(window, "AcceptButton", "OK", Box{{0.5f, 0}, {220, 60}, {-130, 55}},
                          [&m] { m.ClosePromptPanel(); });
    auto& no = ui::Button(window, "CancelButton", "CANCEL", Box{{0.5f, 0}, {220, 60}, {130, 55}},
                          [&m] { m.ClosePromptPanel(); });
    m.accept = Ref<eui::Button>(&ok);
    m.cancel = Ref<eui::Button>(&no);
    auto& layout = window.AddComponent<PromptButtons>();
    // OK is moved, so its rectangle is needed; Cancel is only asked whether it is active, so its
    // object is enough.
    layout.accept = Ref<eui::RectTransform>(ok.gameObject().GetComponent<eui::RectTransform>());
    layout.cancel = Ref<SceneObject>(&no.gameObject());
    m.promptPanel = Ref<SceneObject>(&sheet);
}

}  // namespace

void BuildKitMenuScene(engine::Scene& scene) { BuildKitMenuScene(scene, KitContentTable()); }

void BuildKitMenuScene(engine::Scene& scene, const KitContent& content) {
    BuildSound(scene);
    // The stage comes before the content, because FillContent hangs every vehicle model under the
    // object returned here.
    SceneObject& stage = BuildShowroomStage(scene);
    auto& menu = scene.CreateObject("KXMenuManager").AddComponent<KXMenuManager>();
    // Must come before BuildCustomizePanel: its offer columns stop at the shorter of the content's
    // and the controller's list, so with the controller's lists still empty no offer button would
    // be made.
    FillContent(menu, content, stage);

    SceneObject& canvas = ui::Canvas(scene, "KitCanvas", 0);
    // Lives only for this call. The callbacks capture the controller or plain values, not this
    // struct or the content, so neither has to outlive the build.
    KitParts parts{scene, canvas, menu, content};
    // Drawn in this order: the screens that show the stage, the track chooser, what shows over
    // those (arrows, price, stats), then the full screens that cover all of it.
    SceneObject& main = ui::Panel(canvas, "Main", true);
    SceneObject& showroom = ui::Panel(canvas, "Showroom", false);
    SceneObject& customize = ui::Panel(canvas, "Customize", false);
    SceneObject& tracks = ui::Sheet(canvas, "Tracks", false);
    BuildOverlay(parts);
    SceneObject& settings = ui::Sheet(canvas, "Settings", false);
    SceneObject& loading =
        ui::Sheet(canvas, "Loading", false, eui::Color{0.02f, 0.02f, 0.03f, 1.0f});
    SceneObject& modes = ui::Sheet(canvas, "Modes", false);
    menu.mainPanel = Ref<SceneObject>(&main);
    menu.vehicleSelectPanel = Ref<SceneObject>(&showroom);
    menu.trackSelectPanel = Ref<SceneObject>(&tracks);
    menu.customizePanel = Ref<SceneObject>(&customize);
    menu.settingsPanel = Ref<SceneObject>(&settings);
    menu.loadingPanel = Ref<SceneObject>(&loading);
    menu.ModeSelection = Ref<SceneObject>(&modes);

    // The panels already have their places on the canvas, so the order of these seven calls does
    // not affect which screen is drawn over which.
    BuildMainPanel(parts, main);
    BuildShowroomPanel(parts, showroom);
    BuildTrackPanel(parts, tracks);
    BuildCustomizePanel(parts, customize);
    BuildSettingsPanel(parts, settings);
    BuildLoadingPanel(parts, loading);
    BuildModePanel(parts, modes);
    // Adds a new object to the canvas, so its place counts: after the sheets, which keeps Back and
    // Settings visible over them, and before the prompt.
    BuildTopBar(parts);
    BuildPrompt(parts);  // over everything
}

}  // namespace scenes
