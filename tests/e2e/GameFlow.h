#pragma once
// The whole game with a fresh data folder and no window, as the end-to-end flows drive it: the
// real store on disk, every scene registered, the UI pressed by object path, frames ticked at
// the headless frame time.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/PlayerData.h"
#include "kit/PlayerControl.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/input/Input.h"
#include "platform/packages/AdPackage.h"
#include "platform/packages/AnalyticsClient.h"
#include "platform/physics/Physics.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Paths.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/StoreTestSupport.h"
#include "platform/ui/UiDriver.h"
#include "race/Statistics.h"
#include "scenes/SceneCatalog.h"
#include "support/FreshGame.h"

namespace e2etest {

inline constexpr float kFrame = 1.0f / 60.0f;

class GameFlow : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Paths::SetDataDir(dir.path().string());
        game =
            std::make_unique<testsupport::FreshGame>(engine::Paths::DataPath("preferences.sqlite"));
        store = game->store.get();
        ASSERT_NE(store, nullptr);
        engine::NullAudioBackend::Install();
        engine::Ads::Reset();
        engine::Analytics::Reset();
        engine = &game->engine;
        engine::InstallPhysics(*engine);
        engine::Input::Attach(*engine);
        scenes::RegisterAllScenes(*engine);
    }
    void TearDown() override {
        engine = nullptr;
        game.reset();
        engine::Ads::Reset();
        engine::Analytics::Reset();
    }

    // Ticks until `done` holds, for at most `seconds` of game time; true when it held.
    bool Until(const std::function<bool()>& done, double seconds) {
        for (int i = 0, n = int(seconds / kFrame); i < n; ++i) {
            if (done()) return true;
            engine->Tick(kFrame);
        }
        return done();
    }
    void Seconds(double s) {
        Until([] { return false; }, s);
    }
    bool InScene(const std::string& name) {
        return engine::SceneManager::ActiveSceneName() == name;
    }
    void Press(const std::string& path, int times = 1) {
        for (int k = 0; k < times; ++k) ASSERT_TRUE(ui.Press(path)) << ui.lastError();
    }
    // Autoplay: the computer takes the player's vehicle as soon as it is on the grid.
    void HandOverToComputer() {
        engine::SceneObject* player = engine->FindWithTag("Player");
        if (!player) return;
        auto* input = player->GetComponent<Kestrix::PlayerControl>();
        auto* stats = player->GetComponent<Kestrix::Statistics>();
        if (input && input->enabled() && stats) stats->AIMode();
    }

    storetest::TempDir dir;
    std::unique_ptr<testsupport::FreshGame> game;  // made in SetUp, in the test's folder
    engine::PreferenceStore* store = nullptr;
    engine::Engine* engine = nullptr;
    engine::ui::UiDriver ui;
};

}  // namespace e2etest
