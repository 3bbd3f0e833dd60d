#pragma once
// The two receivers of rewarded-ad outcomes as small scene fixtures: the store screen (reward
// button, information banner, profile) and the level controller (double-reward button and the
// reward it doubles).
#include <functional>

#include "career/RaceStartupScript.h"
#include "menu/PlayerProfileHandler.h"
#include "menu/StoreManager.h"
#include "platform/runtime/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace servicetest {

// Calls `shown` when its object is shown: lets a test look at the world at that very moment.
struct ShownProbe : engine::Component {
    std::function<void()> shown;
    void OnEnable() override {
        if (shown) shown();
    }
};

struct StoreScreen {
    StoreManager* store = nullptr;
    engine::ui::Button* button = nullptr;
    engine::SceneObject* banner = nullptr;
    engine::ui::Text* text = nullptr;
    PlayerProfileHandler* profile = nullptr;
    ShownProbe* probe = nullptr;

    static StoreScreen Build(engine::Scene& scene) {
        StoreScreen s;
        engine::SceneObject& root = scene.CreateObject("StoreScreen");
        s.profile = &root.CreateChild("Profile").AddComponent<PlayerProfileHandler>();
        engine::SceneObject& buttonObj = root.CreateChild("RewardButton");
        s.button = &buttonObj.AddComponent<engine::ui::Button>();
        s.banner = &root.CreateChild("Banner");
        s.text = &s.banner->CreateChild("Message").AddComponent<engine::ui::Text>();
        s.probe = &s.banner->AddComponent<ShownProbe>();
        s.banner->SetActive(false);
        s.store = &root.AddComponent<StoreManager>();
        s.store->playerProfileHandler = s.profile;
        s.store->DoubleRewardButton = s.button;
        s.store->BannerText = s.banner;
        s.button->onClick.AddListener([store = s.store] { store->ShowRewardedAd(); });
        return s;
    }
};

struct LevelScreen {
    RaceStartupScript* level = nullptr;
    engine::ui::Button* button = nullptr;

    static LevelScreen Build(engine::Scene& scene, int totalReward) {
        LevelScreen l;
        engine::SceneObject& root = scene.CreateObject("RaceStartup");
        engine::SceneObject& buttonObj = root.CreateChild("DoubleReward");
        l.button = &buttonObj.AddComponent<engine::ui::Button>();
        l.level = &root.AddComponent<RaceStartupScript>();
        l.level->DoubleRewardButton = &buttonObj;
        l.level->TotalReward = totalReward;
        return l;
    }
    // What the double-reward button does before it asks for the ad.
    void Lock() { button->interactable = false; }
};

}  // namespace servicetest
