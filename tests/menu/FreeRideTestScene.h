/*
 * Gives each test a complete game in a temporary folder, with silent audio, physics and input
 * attached. After SetUp, a test calls Load first, then lets time pass with Seconds or Until and
 * works the UI with Press and Shown. These helpers share the one engine owned by game, so they are
 * usable only until TearDown.
 */
#pragma once
// The free-ride scenes as the game builds them, in an engine with physics and a store of its
// own: load "MainMenu" or "Completeplayer", tick, press the UI by object path.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "career/MainMenuController.h"
#include "menu/UIManager.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameTime.h"
#include "platform/runtime/Paths.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/StoreTestSupport.h"
#include "platform/ui/UiDriver.h"
#include "scenes/SceneCatalog.h"
#include "support/FreshGame.h"

namespace freeridetest {

class FreeRideScene : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        // The data folder must be set first, because DataPath on the next line builds the store's
        // path from it.
        engine::Paths::SetDataDir(dir.path().string());
        game =
            std::make_unique<testsupport::FreshGame>(engine::Paths::DataPath("preferences.sqlite"));
        store = game->store.get();
        ASSERT_NE(store, nullptr);
        engine::NullAudioBackend::Install();
        engine::Time::setTimeScale(1.0f);
        eng = &game->engine;
        engine::InstallPhysics(*eng);
        engine::Input::Attach(*eng);
        scenes::RegisterAllScenes(*eng);
    }
    void TearDown() override {
        // eng points into game, so it is cleared before game is destroyed.
        eng = nullptr;
        game.reset();
        // The time scale is global, so a test that slows or pauses the game must not pass that on
        // to the next.
        engine::Time::setTimeScale(1.0f);
    }

    void Load(const std::string& scene) {
        ASSERT_TRUE(eng->LoadNow(scene));
        eng->Tick(kFrame);
    }
    void Seconds(double s) {
        // Rounding matters: kFrame as a float is slightly more than 1/60, so 0.5 s comes to just
        // under 30 frames and plain truncation would run 29.
        for (int i = 0, n = int(std::lround(s / kFrame)); i < n; ++i) eng->Tick(kFrame);
    }
    bool Until(const std::function<bool()>& done, double seconds) {
        // The condition is tested before each frame, so one that already holds costs no time, and
        // once more after the last frame.
        for (int i = 0, n = int(seconds / kFrame); i < n; ++i) {
            if (done()) return true;
            eng->Tick(kFrame);
        }
        return done();
    }
    void Press(const std::string& path) { ASSERT_TRUE(ui.Press(path)) << ui.lastError(); }
    bool Shown(const std::string& path) { return ui.IsActive(path); }

    // The lookups are not checked for null, so the loaded scene must contain the object.
    UIManager& Menu() { return *eng->Find("UIManager")->GetComponent<UIManager>(); }
    MainMenuController& Controller() {
        return *eng->Find("MainMenuController")->GetComponent<MainMenuController>();
    }

    storetest::TempDir dir;
    std::unique_ptr<testsupport::FreshGame> game;  // made in SetUp, in the test's folder
    engine::PreferenceStore* store = nullptr;
    engine::Engine* eng = nullptr;
    engine::ui::UiDriver ui;
};

}  // namespace freeridetest
