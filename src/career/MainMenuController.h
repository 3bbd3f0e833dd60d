#pragma once
// The controller of the free-ride scene "Completeplayer": on creation it reads the choices the
// "MainMenu" scene stored (environment, level, bike, steering), shows the chosen environment
// and level and puts the chosen bike at the level's start placement. During the ride it offers
// pause and resume, the in-game canvases, the on-screen steering buttons, a restart and the
// return to "MainMenu".
//
// Where this differs from a literal reading of the design, so that every choice can be ridden:
// - the bike is placed and shown on level 0 too (not only on levels 1 to 4);
// - the bike gets the level's start rotation exactly, whatever the frame time;
// - an environment that opens nothing (only environment 0 has a level set) falls back to
//   environment 0 with a warning, and a stored bike or level beyond the scene's lists is
//   ignored (0 is used) with a warning.
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace engine {
class SceneObject;
}

class MainMenuController : public engine::Component {
public:
    using ObjectRef = engine::Ref<engine::SceneObject>;

    ObjectRef SettingCanvas, GamePlayCanvas, PauseCanvas, StoreCanvas, ControlButtons,
        BikeUpgradeCanvas, BrakingCanvas, TorqueCanvas, HandlingCanvas, SpeedCanvas, ControlCanvas;
    // Scene references no operation uses.
    ObjectRef SelectedBike, SelectedPlayer, SelectedEnvironment, SelectedLevel;

    int bike = 0;
    int player = 0;  // passed on as the rider index; unused
    int Environ = 0;
    int level = 0;
    int Control = 0;  // only logged
    std::vector<ObjectRef> Players;
    std::vector<ObjectRef> Bikes;
    std::vector<ObjectRef> Environments;
    std::vector<ObjectRef> Levels;
    // Start placement of the bike per level (position and rotation of each object).
    std::vector<ObjectRef> LevelTransform;
    int setting = 0;

    void Awake() override;

    void ActiveLevel(int environment, int level, int bike, int rider);
    void DisplayLevel(int L);
    void PauseGame();
    void ReleaseGame();
    void DeviceControl();
    void Buttoncontrol();
    void ReStartGame();
    void LoadMenuScene();

    void EnableControlPanel();
    void DisableControlPanel();
    void EnableSetting();
    void DisableSetting();
    void Enablegameplay();
    void DisablegamePlay();
    void EnablePausepanel();
    void Disablepausepanel();
    void EnableBrakingpanel();
    void DisableBrakingpanel();
    void EnableTorquepanel();
    void DisableTorquepanel();
    void EnableHandlingpanel();
    void DisableHandlingpanel();
    void EnableSpeedpanel();
    void DisableSpeedpanel();
    void EnableBikeUpgradepanel();
    void DisableBikeUpgradepanel();
    void EnableStore();
    void DisableStore();

    // The bike being ridden (placed and shown), or null.
    engine::SceneObject* RiddenBike() const;
};
