#pragma once
// Shared by the career menu's screen builders (CareerMenuScene.cpp and one file per large
// screen): the screen numbers and what every screen needs to reach.
#include "platform/runtime/SceneObject.h"

class QuorMenu;
class PlayerProfileHandler;

namespace engine {
class Scene;
}

namespace scenes {
class BackKey;
}

namespace scenes::menu {

// The screen switcher's panels, by number. 0, 2 and 6 carry meaning in the controllers (start
// screen, the garage that requests an interstitial, the level map the rider screen moves on to).
enum Screen : int {
    kStart = 0,
    kProfile = 1,
    kGarage = 2,
    kRiders = 3,
    kStore = 4,
    kSettings = 5,
    kLevelMap = 6,
    kScreenCount = 7,
    kPreviousScreen = -1,  // a back button's target: QuorMenu's previous screen
};

struct MenuParts {
    engine::Scene& scene;
    engine::SceneObject& canvas;
    QuorMenu& menu;
    PlayerProfileHandler& profile;
    BackKey& back;  // what the Back action presses on each screen and modal
};

void BuildGarageScreen(MenuParts& parts, engine::SceneObject& panel);
void BuildRiderScreen(MenuParts& parts, engine::SceneObject& panel);
// `loading` is the sheet shown while a race scene loads.
void BuildLevelMapScreen(MenuParts& parts, engine::SceneObject& panel,
                         engine::SceneObject& loading);

// The switcher's previous screen, or the start screen when that is the one shown.
void OpenPreviousOrStart(QuorMenu& m);

// A screen's top row: its title and a back button to `backTo` (kPreviousScreen: the screen it
// was opened from), with the back sound. Back presses it.
void ScreenHeader(MenuParts& parts, engine::SceneObject& panel, const char* title, int backTo,
                  const char* backSound = "BackButtonSound");

// The hidden "not enough coins" sheet of a shop screen: GET COINS goes to the store, CLOSE hides
// it.
engine::SceneObject& NotEnoughCoinsSheet(MenuParts& parts, engine::SceneObject& panel);

}  // namespace scenes::menu
