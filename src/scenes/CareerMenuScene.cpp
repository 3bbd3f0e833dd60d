/*
 * Builds the career menu as one object tree: a camera and light, the controllers, then a canvas
 * with seven screen panels, a top bar and modal sheets. The controllers come first because the
 * builders receive them through MenuParts and wire their widgets to them. Panels enter GamePanels
 * in the order of the Screen enum, so a button only hands SetScreen a number and the switcher does
 * the rest. Screens and modals register a button with BackKey, so that Back runs the same handler
 * as a click. Sheets start hidden, and a later one on the canvas is drawn over an earlier one.
 */
#include "scenes/CareerMenuScene.h"
#include "scenes/ShowStage.h"

#include <array>
#include <string>

#include "career/SoundHandler.h"
#include "menu/PlayerProfileHandler.h"
#include "menu/QuorMenu.h"
#include "menu/StoreManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/device/Application.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Scene.h"
#include "scenes/BackKey.h"
#include "scenes/CareerContent.h"
#include "scenes/CareerMenuParts.h"
#include "scenes/MenuBuild.h"
#include "scenes/MenuReturn.h"

namespace scenes {

using engine::Ref;
using engine::SceneObject;
namespace eui = engine::ui;
using ui::Box;
using namespace menu;

namespace {

// One choice for each sprite from "avatar-1" to "avatar-5". BuildAvatarChoice centres its row on
// the third button, so another count needs another offset there too.
constexpr int kAvatarCount = 5;

// The other two front ends, offered on the start screen only once their scenes are part of the
// game; until then the start screen shows nothing that would lead nowhere.
struct FrontEnd {
    const char* button;
    const char* caption;
    // Looked up with FindScene while the start screen is built, and again by LoadScene on a press,
    // so it must match the registered scene name exactly.
    const char* scene;
};
constexpr std::array<FrontEnd, 2> kFrontEnds = {{
    {"FreeRideButton", "FREE RIDE", "MainMenu"},
    {"RaceKitButton", "RACE KIT", "KitMenu"},
}};

// Makes an audio source on a child object of its own. The name serves twice, for the child and for
// the clip. The parent owns the child, so the returned reference is good for as long as the parent
// object lives.
engine::AudioSource& Source(SceneObject& parent, const char* name, float length,
                            bool loop = false) {
    auto& s = parent.CreateChild(name).AddComponent<engine::AudioSource>();
    // Nothing sounds just because the scene wakes; even the looping music waits to be played.
    s.playOnAwake = false;
    s.loop = loop;
    s.clip = engine::AudioClip::Make(name, length);
    return s;
}

// Only the music loops; the effects run once for a request. The button handlers of this menu pass
// the same words, such as "Button" or "CrossButtonSound", to PlayMenuSound, so keep both sides in
// step when renaming one.
void BuildSoundHandler(engine::Scene& scene) {
    SceneObject& obj = scene.CreateObject("SoundHandler");
    auto& h = obj.AddComponent<SoundHandler>();
    h.BackGroundMusic = Ref<engine::AudioSource>(&Source(obj, "BackGroundMusic", 120.0f, true));
    h.Button = Ref<engine::AudioSource>(&Source(obj, "Button", 0.15f));
    h.BackButtonSound = Ref<engine::AudioSource>(&Source(obj, "BackButtonSound", 0.2f));
    h.GarrageBackSound = Ref<engine::AudioSource>(&Source(obj, "GarrageBackSound", 0.3f));
    h.BuySuccessSound = Ref<engine::AudioSource>(&Source(obj, "BuySuccessSound", 0.6f));
    h.NotEnoughCoinsSound = Ref<engine::AudioSource>(&Source(obj, "NotEnoughCoinsSound", 0.5f));
    h.CrossButtonSound = Ref<engine::AudioSource>(&Source(obj, "CrossButtonSound", 0.15f));
}

eui::Button& NavButton(MenuParts& parts, SceneObject& parent, const char* name, const char* caption,
                       int screen, const Box& box) {
    // Taken out of parts before the capture: parts is a local of BuildCareerMenuScene and is gone
    // when a click arrives, while the QuorMenu component lives on in the scene. The other builders
    // unpack parts for the same reason.
    QuorMenu& menu = parts.menu;
    return ui::Button(parent, name, caption, box, [&menu, screen] {
        PlayMenuSound("Button");
        menu.SetScreen(screen);
    });
}

void BuildTopBar(MenuParts& parts) {
    SceneObject& bar = ui::Element(parts.canvas, "TopBar", Box{{0.5f, 1.0f}, {1280, 64}, {0, -32}});
    // Across the whole window, however wide: the avatar and the coins keep to its corners.
    auto& barRect = *bar.GetComponent<eui::RectTransform>();
    // With the anchors on both edges the width comes from the canvas, and sizeDelta.x is what is
    // added to it. The 1280 given in the Box must therefore go to zero, or the bar would be that
    // much too wide.
    barRect.anchorMin.x = 0.0f;
    barRect.anchorMax.x = 1.0f;
    barRect.sizeDelta.x = 0.0f;
    auto& strip = bar.AddComponent<eui::Image>();
    strip.color = eui::Color{0, 0, 0, 0.45f};
    // The strip is decoration and takes no presses.
    strip.raycastTarget = false;
    auto& avatar = ui::Picture(bar, "Avatar", Box{{0, 0.5f}, {52, 52}, {40, 0}}, eui::colors::White,
                               "avatar-1");
    auto& name = ui::Label(bar, "PlayerName", "", Box{{0, 0.5f}, {360, 50}, {260, 0}}, 26,
                           eui::TextAnchor::MiddleLeft);
    ui::Picture(bar, "CoinIcon", Box{{1, 0.5f}, {40, 40}, {-230, 0}}, ui::kGold, "coin");
    auto& coins = ui::Label(bar, "Coins", "0", Box{{1, 0.5f}, {180, 50}, {-110, 0}}, 28,
                            eui::TextAnchor::MiddleLeft);
    coins.color = ui::kGold;
    // The avatar and the name are shown twice, here and on the profile screen, so the profile
    // keeps lists and both builders add to them. A widget left out of its list would not follow a
    // change.
    parts.profile.TotalAvatarImages.emplace_back(&avatar);
    parts.profile.PlayerNameText.emplace_back(&name);
    parts.profile.CoinsText.emplace_back(&coins);
}

// "Quit the game?" over everything: QUIT leaves, STAY (and Back) closes it.
SceneObject& QuitConfirmation(MenuParts& parts) {
    // A child of the canvas and not of the start panel. It is made after the seven panels, the top
    // bar and the loading sheet, so it lies over them.
    SceneObject& sheet = ui::Sheet(parts.canvas, "QuitConfirm", false, ui::kDimmer);
    ui::Label(sheet, "Text", "QUIT THE GAME?", Box{{0.5f, 0.6f}, {800, 70}, {0, 0}}, 44);
    SceneObject* self = &sheet;
    ui::Button(sheet, "QuitButton", "QUIT", Box{{0.5f, 0.4f}, {240, 64}, {130, 0}}, [] {
        PlayMenuSound("BackButtonSound");
        engine::Application::Quit();
    });
    // Registered as a top modal, so that while the question is open Back presses STAY and not the
    // start screen's own QUIT button, which is registered as a plain screen button.
    parts.back.Add(ui::Button(sheet, "StayButton", "STAY", Box{{0.5f, 0.4f}, {240, 64}, {-130, 0}},
                              [self] {
                                  PlayMenuSound("CrossButtonSound");
                                  self->SetActive(false);
                              }),
                   BackKey::kTopModal);
    return sheet;
}

// The smaller buttons form a grid below CAREER: columns at -250, 0 and 250, rows at -100 and -180.
// At 240 by 60 they leave gaps of 10 across and 20 down, so a wider button would touch its
// neighbour.
void BuildStartScreen(MenuParts& parts, SceneObject& panel) {
    ui::Label(panel, "Title", "REDLINE RIDERS", Box{{0.5f, 0.82f}, {900, 90}, {0, 0}}, 64).color =
        ui::kAccent;
    const Box big{{0.5f, 0.55f}, {360, 80}, {0, 0}};
    NavButton(parts, panel, "PlayButton", "CAREER", kGarage, big);
    NavButton(parts, panel, "LevelsButton", "LEVELS", kLevelMap,
              Box{{0.5f, 0.55f}, {240, 60}, {-250, -100}});
    NavButton(parts, panel, "RidersButton", "RIDERS", kRiders,
              Box{{0.5f, 0.55f}, {240, 60}, {0, -100}});
    NavButton(parts, panel, "StoreButton", "STORE", kStore,
              Box{{0.5f, 0.55f}, {240, 60}, {250, -100}});
    NavButton(parts, panel, "ProfileButton", "PROFILE", kProfile,
              Box{{0.5f, 0.55f}, {240, 60}, {-250, -180}});
    NavButton(parts, panel, "SettingsButton", "SETTINGS", kSettings,
              Box{{0.5f, 0.55f}, {240, 60}, {0, -180}});
    // Quitting is asked first, from this button and from Back alike.
    SceneObject* confirm = &QuitConfirmation(parts);
    parts.back.Add(
        ui::Button(panel, "QuitButton", "QUIT", Box{{0.5f, 0.55f}, {240, 60}, {250, -180}},
                   [confirm] {
                       PlayMenuSound("Button");
                       confirm->SetActive(true);
                   }),
        BackKey::kScreen);
    // With both front ends present the buttons stand at -130 and 130, a centred pair 20 apart.
    // With one, it takes the place at -130.
    float x = -130.0f;
    for (const FrontEnd& f : kFrontEnds) {
        // A skipped entry does not move x on, so the row has no hole in it.
        if (!engine::Engine::Current().FindScene(f.scene)) continue;
        const std::string scene = f.scene;
        ui::Button(panel, f.button, f.caption, Box{{0.5f, 0.1f}, {240, 56}, {x, 0}}, [scene] {
            PlayMenuSound("Button");
            engine::SceneManager::LoadScene(scene);
        });
        x += 260.0f;
    }
}

// OK stores the typed name and BACK leaves without storing it. Both go to the start screen by
// number and not to a previous screen, as this is the panel the menu opens with.
void BuildProfileScreen(MenuParts& parts, SceneObject& panel) {
    PlayerProfileHandler& profile = parts.profile;
    QuorMenu& menu = parts.menu;
    ui::Label(panel, "Title", "YOUR PROFILE", Box{{0.5f, 0.85f}, {800, 70}, {0, 0}}, 44);
    auto& avatar = ui::Picture(panel, "Avatar", Box{{0.5f, 0.62f}, {140, 140}, {0, 0}},
                               eui::colors::White, "avatar-1");
    profile.TotalAvatarImages.emplace_back(&avatar);
    ui::Button(panel, "AvatarButton", "CHANGE PICTURE", Box{{0.5f, 0.62f}, {260, 50}, {0, -105}},
               [&profile] {
                   PlayMenuSound("Button");
                   // The sheet behind this call does not exist yet. BuildAvatarChoice makes it
                   // later in the same build and hands it to the profile, before any click can
                   // come.
                   profile.OpenAvatarPnl(true);
               });
    auto& shown = ui::Label(panel, "PlayerName", "", Box{{0.5f, 0.4f}, {600, 50}, {0, 0}}, 32);
    profile.PlayerNameText.emplace_back(&shown);
    auto& field = ui::TextField(panel, "NameInput", "Type your name",
                                Box{{0.5f, 0.3f}, {520, 60}, {0, 0}}, 16);
    // SetPlayerName takes no argument, so the field has to reach the profile this way.
    profile.NameInput = Ref<eui::InputField>(&field);
    ui::Button(panel, "OkButton", "OK", Box{{0.5f, 0.15f}, {240, 64}, {130, 0}}, [&profile, &menu] {
        PlayMenuSound("Button");
        profile.SetPlayerName();
        menu.SetScreen(kStart);
    });
    parts.back.Add(ui::Button(panel, "BackButton", "BACK", Box{{0.5f, 0.15f}, {240, 64}, {-130, 0}},
                              [&menu] {
                                  PlayMenuSound("BackButtonSound");
                                  menu.SetScreen(kStart);
                              }),
                   BackKey::kScreen);
    // The same object that GamePanels holds at index 1: the switcher and the profile controller
    // share it, so both can change whether it is shown.
    profile.ProfilePnl = Ref<SceneObject>(&panel);
}

void BuildAvatarChoice(MenuParts& parts) {
    PlayerProfileHandler& profile = parts.profile;
    SceneObject& sheet = ui::Sheet(parts.canvas, "AvatarChoice", false, ui::kDimmer);
    ui::Label(sheet, "Title", "CHOOSE A PICTURE", Box{{0.5f, 0.75f}, {800, 60}, {0, 0}}, 40);
    for (int k = 0; k < kAvatarCount; ++k) {
        // Sprites count from 1 and choices from 0: k = 2 is "avatar-3". SetPlayerAvatar gets only
        // the index, so the sprites must be pushed in the order of the buttons.
        const std::string sprite = "avatar-" + std::to_string(k + 1);
        profile.AvatarSprites.push_back(sprite);
        // Centres are 180 apart around the third button: k = 0 lies at -360, k = 2 at 0 and k = 4
        // at 360. The 150 wide pictures leave 30 between them.
        auto& b =
            ui::Button(sheet, "Avatar" + std::to_string(k), "",
                       Box{{0.5f, 0.5f}, {150, 150}, {float(k - 2) * 180.0f, 0}}, [&profile, k] {
                           PlayMenuSound("Button");
                           profile.SetPlayerAvatar(k);
                           profile.OpenAvatarPnl(false);
                       });
        // The button's own Image carries the picture, and white keeps the usual button colour from
        // tinting it.
        b.gameObject().GetComponent<eui::Image>()->sprite = sprite;
        b.gameObject().GetComponent<eui::Image>()->color = eui::colors::White;
    }
    // Closes without calling SetPlayerAvatar, so the picture in use stays.
    parts.back.Add(ui::Button(sheet, "CloseButton", "CLOSE", Box{{0.5f, 0.25f}, {220, 60}, {0, 0}},
                              [&profile] {
                                  PlayMenuSound("CrossButtonSound");
                                  profile.OpenAvatarPnl(false);
                              }),
                   BackKey::kTopModal);
    profile.AvatarChoosePnl = Ref<SceneObject>(&sheet);
}

void BuildSignUpReward(MenuParts& parts) {
    PlayerProfileHandler& profile = parts.profile;
    SceneObject& sheet = ui::Sheet(parts.canvas, "SignUpReward", false, ui::kDimmer);
    ui::Label(sheet, "Title", "WELCOME, RIDER!", Box{{0.5f, 0.7f}, {800, 70}, {0, 0}}, 48).color =
        ui::kGold;
    // The 2000 here and on the button is text only. ClaimReward takes no amount, so a different
    // gift means changing the profile's figure and both texts together.
    ui::Label(sheet, "Text", "Here are 2000 coins to start your career.",
              Box{{0.5f, 0.55f}, {900, 50}, {0, 0}}, 28);
    SceneObject* self = &sheet;
    // The gift is the sheet's only way out: Back claims it too, so it is never lost.
    parts.back.Add(
        ui::Button(sheet, "ClaimButton", "CLAIM 2000", Box{{0.5f, 0.35f}, {300, 70}, {0, 0}},
                   [&profile, self] {
                       PlayMenuSound("BuySuccessSound");
                       profile.ClaimReward();
                       self->SetActive(false);
                   }),
        BackKey::kTopModal);
    // The sheet starts hidden, and this hands it to the profile controller.
    profile.SignUpRewardPnl = Ref<SceneObject>(&sheet);
}

void BuildStoreScreen(MenuParts& parts, SceneObject& panel) {
    // The store is reached from the start screen and from the "not enough coins" sheets of the
    // shops, so its way back depends on where the player was.
    ScreenHeader(parts, panel, "STORE", kPreviousScreen);
    ui::Label(panel, "Offer", "Watch a short video and earn 200 coins.",
              Box{{0.5f, 0.6f}, {900, 50}, {0, 0}}, 30);
    auto& store = panel.AddComponent<StoreManager>();
    store.playerProfileHandler = Ref<PlayerProfileHandler>(&parts.profile);
    // As with the sign-up gift, the 200 in the caption and in the offer is text; ShowRewardedAd is
    // given no amount.
    auto& reward = ui::Button(panel, "RewardButton", "WATCH AD  +200",
                              Box{{0.5f, 0.45f}, {360, 80}, {0, 0}}, [&store] {
                                  PlayMenuSound("Button");
                                  store.ShowRewardedAd();
                              });
    store.DoubleRewardButton = Ref<eui::Button>(&reward);
    // The banner's first child carries the message.
    SceneObject& banner = ui::Element(panel, "Banner", Box{{0.5f, 0.25f}, {700, 60}, {0, 0}});
    // Keep this ahead of any child added later. The Image below is a component of the banner
    // itself, not a child, so it does not disturb the order.
    ui::Label(banner, "Text", "", Box{{0.5f, 0.5f}, {700, 60}, {0, 0}}, 28);
    banner.AddComponent<eui::Image>().color = eui::Color{0.6f, 0.1f, 0.1f, 0.9f};
    banner.SetActive(false);
    store.BannerText = Ref<SceneObject>(&banner);
}

void BuildSettingsScreen(MenuParts& parts, SceneObject& panel) {
    ScreenHeader(parts, panel, "SETTINGS", kStart);
    // The flag picks the setting: false for the effects, true for the music.
    ui::SoundToggle(panel, "SoundToggle", "SOUND EFFECTS", false, 140);
    ui::SoundToggle(panel, "MusicToggle", "MUSIC", true, 50);
    QuorMenu& menu = parts.menu;
    ui::Button(panel, "RateButton", "RATE US", Box{{0.5f, 0.5f}, {280, 60}, {-150, -60}},
               [&menu] { menu.RateUs(); });
    // The address is read from CareerLinks at the press, while the links behind RATE US and the
    // two games were copied into QuorMenu when the scene was built.
    ui::Button(panel, "PrivacyButton", "PRIVACY POLICY", Box{{0.5f, 0.5f}, {280, 60}, {150, -60}},
               [] { engine::Application::OpenURL(CareerLinks().privacyPolicy); });
    ui::Label(panel, "MoreGames", "MORE GAMES", Box{{0.5f, 0.5f}, {600, 40}, {0, -140}}, 24);
    ui::Button(panel, "Game1Button", "GAME 1", Box{{0.5f, 0.5f}, {280, 60}, {-150, -200}},
               [&menu] { menu.OpenGame1(); });
    ui::Button(panel, "Game2Button", "GAME 2", Box{{0.5f, 0.5f}, {280, 60}, {150, -200}},
               [&menu] { menu.OpenGame2(); });
}

}  // namespace

namespace menu {

// For example, going from the garage (2) to the store (4) makes PreviousScreen 2. BACK in the
// store shows 2 again, both fields now read 2, and BACK from there goes to the start screen (0).
void OpenPreviousOrStart(QuorMenu& m) {
    // The previous screen is the last start screen or garage left; from the garage itself
    // (left for the store and come back) it would lead nowhere new.
    if (m.PreviousScreen == m.CurrentScreen) m.SetScreen(kStart);
    else m.OpenPreviousScreenScreen();
}

void ScreenHeader(MenuParts& parts, SceneObject& panel, const char* title, int backTo,
                  const char* backSound) {
    ui::Label(panel, "Title", title, Box{{0.5f, 1.0f}, {700, 60}, {0, -110}}, 42);
    QuorMenu& m = parts.menu;
    // The handler keeps its own copy, so the caller's text need not outlive this call.
    const std::string sound = backSound;
    parts.back.Add(ui::Button(panel, "BackButton", "BACK", Box{{0, 1}, {150, 56}, {95, -110}},
                              [&m, backTo, sound] {
                                  PlayMenuSound(sound);
                                  // kPreviousScreen is -1 and no panel number, so it must be
                                  // caught before SetScreen sees it.
                                  if (backTo == kPreviousScreen) OpenPreviousOrStart(m);
                                  else m.SetScreen(backTo);
                              }),
                   BackKey::kScreen);
}

// A child of the shop's own panel, so it disappears with that panel, unlike the sheets placed on
// the canvas. It is returned hidden, for the caller to give to its shop controller.
SceneObject& NotEnoughCoinsSheet(MenuParts& parts, SceneObject& panel) {
    SceneObject& poor = ui::Sheet(panel, "NotEnoughCoins", false, ui::kDimmer);
    ui::Label(poor, "Text", "NOT ENOUGH COINS", Box{{0.5f, 0.6f}, {800, 70}, {0, 0}}, 44).color =
        ui::kGold;
    SceneObject* poorSheet = &poor;
    QuorMenu& m = parts.menu;
    ui::Button(poor, "StoreButton", "GET COINS", Box{{0.5f, 0.4f}, {240, 64}, {-130, 0}},
               [poorSheet, &m] {
                   PlayMenuSound("Button");
                   // Closed before the switch. Leaving the screen hides only the panel and not
                   // this flag, so the sheet would still be open when the player came back from
                   // the store.
                   poorSheet->SetActive(false);
                   m.SetScreen(kStore);
               });
    parts.back.Add(ui::Button(poor, "CloseButton", "CLOSE", Box{{0.5f, 0.4f}, {240, 64}, {130, 0}},
                              [poorSheet] {
                                  PlayMenuSound("CrossButtonSound");
                                  poorSheet->SetActive(false);
                              }),
                   BackKey::kModal);
    return poor;
}

}  // namespace menu

void BuildCareerMenuScene(engine::Scene& scene) {
    // Where the garage's and the riders' stages are seen from.
    SceneObject& view = scene.CreateObject("MenuView");
    // From 1.4 up and 4.2 back to a point 0.55 up, the view looks down by about 11 degrees. Both
    // stages share it, so a change here reframes bikes and riders alike.
    view.transform().setPosition(engine::Vec3(0, 1.4f, -4.2f));
    view.transform().LookAt(engine::Vec3(0, 0.55f, 0));
    auto& lens = view.AddComponent<engine::Camera>();
    lens.backgroundColor = engine::Vec4(0.05f, 0.06f, 0.09f, 1.0f);
    view.AddComponent<engine::AudioListener>();
    AddStageLight(scene, &lens);

    auto& menuCtl = scene.CreateObject("QuorMenu").AddComponent<QuorMenu>();
    const MenuLinks& links = CareerLinks();
    menuCtl.PlayStoreRateUS = links.rateUs;
    menuCtl.Game1Link = links.promotedGame1;
    menuCtl.Game2Link = links.promotedGame2;
    // The profile opens first; its controller moves on to the start screen once a name is known.
    menuCtl.CurrentScreen = kProfile;

    auto& profile = scene.CreateObject("PlayerProfileHandler").AddComponent<PlayerProfileHandler>();
    // The profile needs the switcher to leave the opening panel by itself.
    profile._quorMenu = Ref<QuorMenu>(&menuCtl);
    // After the profile's start (created after it): back from a race, the level map.
    scene.CreateObject("MenuReturn").AddComponent<OpenRequestedScreen>();
    BuildSoundHandler(scene);

    SceneObject& canvas = ui::Canvas(scene, "MenuCanvas", 0);
    // Put on the controller's object, outside the canvas, so that hiding a panel does not switch
    // it off.
    auto& back = menuCtl.gameObject().AddComponent<BackKey>();
    MenuParts parts{scene, canvas, menuCtl, profile, back};
    std::array<SceneObject*, kScreenCount> screens{};
    // Indexed by the Screen enum, so the order must match it. Raising kScreenCount without adding
    // a name here would leave a null pointer at the end.
    const std::array<const char*, kScreenCount> names = {"Start", "Profile",  "Garage",  "Riders",
                                                         "Store", "Settings", "LevelMap"};
    // Makes all the panels, still empty, before any is filled. This fixes GamePanels[k] as screen
    // k, whatever order the builders below run in: kStore finds its panel at index 4.
    for (int k = 0; k < kScreenCount; ++k) {
        screens[size_t(k)] = &ui::Sheet(canvas, names[size_t(k)], false);
        menuCtl.GamePanels.emplace_back(screens[size_t(k)]);
    }
    BuildTopBar(parts);
    // Made after the top bar and fully opaque, so it covers the bar as well as the screens.
    SceneObject& loading =
        ui::Sheet(canvas, "Loading", false, eui::Color{0.02f, 0.02f, 0.03f, 1.0f});
    ui::Label(loading, "Text", "LOADING...", Box{{0.5f, 0.5f}, {600, 80}, {0, 0}}, 40);

    BuildStartScreen(parts, *screens[kStart]);
    BuildProfileScreen(parts, *screens[kProfile]);
    BuildGarageScreen(parts, *screens[kGarage]);
    BuildRiderScreen(parts, *screens[kRiders]);
    BuildStoreScreen(parts, *screens[kStore]);
    BuildSettingsScreen(parts, *screens[kSettings]);
    BuildLevelMapScreen(parts, *screens[kLevelMap], loading);
    // Drawn over every screen, so built last.
    BuildAvatarChoice(parts);
    // Later than the avatar choice, so the gift lies on top should both be open.
    BuildSignUpReward(parts);
}

}  // namespace scenes
