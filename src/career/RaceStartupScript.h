#pragma once
// The controller of one career level inside a race scene: starts the level, shows the result
// panels, unlocks and loads the next level, and doubles the reward after a rewarded ad.
#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace engine {
class SceneObject;
class RigidBody;
class AudioSource;
class ChaseCamera;
namespace ui {
class Slider;
}
}  // namespace engine

class RaceStartupScript : public engine::Component {
public:
    static inline engine::Ref<RaceStartupScript> _raceStartUpScript;

    int32_t CurrentLevel = 0;
    int32_t UnlockedLevel = 0;
    engine::Ref<engine::SceneObject> NextButton;
    engine::Ref<engine::SceneObject> RaceFailObject;
    engine::Ref<engine::SceneObject> RaceCompleteObject;
    engine::Ref<engine::SceneObject> DoubleRewardButton;
    engine::Ref<engine::RigidBody> PlayerrigidBody;
    engine::Ref<engine::SceneObject> CompletionEffects;
    engine::Ref<engine::SceneObject> PlayerCamera;
    engine::Ref<engine::SceneObject> CompletionCam;
    engine::Ref<engine::ChaseCamera> _vpcCam;
    float TPSDistance = 0.0f;
    int32_t TotalReward = 0;
    engine::Ref<engine::SceneObject> TurboImage;
    engine::Ref<engine::ui::Slider> RaceGameSlider;
    engine::Ref<engine::SceneObject> NOSParticles;
    engine::Ref<engine::AudioSource> NOSSound;

    void Awake() override;
    void Start() override;

    void SteeringControle();
    void UIControllerButtons();
    void GyroScopeController();
    void NextLevel();
    void Restart();
    void OnLevelCompleted();
    void RaceFail();
    void RaceSuccess();
    void DoubleRewardBtn();
    void DoubleRewardFail();
    void GiveDoubleReward();
    void PickUpNOS();

private:
    // The race and the ad controller tell the level controller through events.
    void SubscribeToRace();
};

// The career level's race scene (from the level table); "" outside 0..29.
std::string SceneForLevel(int level);

// Stores the level a menu button picked; nothing reads it.
class Racemanagement : public engine::Component {
public:
    int32_t CurrentLevel = 0;
    void LevelButton(int levelNo) { CurrentLevel = levelNo; }
};
