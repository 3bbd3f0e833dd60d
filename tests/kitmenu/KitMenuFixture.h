#pragma once
// The kit front end's scene, built by the game's own builder from a small content table, on a
// real preference store in a temporary folder. "Restart" loads the scene again, as the next
// visit of the front end does.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/Keys.h"
#include "core/NumberFormat.h"
#include "core/PlayerData.h"
#include "kitmenu/KXMenuManager.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/device/Application.h"
#include "platform/device/QualitySettings.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/Physics.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/StoreTestSupport.h"
#include "platform/ui/UiDriver.h"
#include "scenes/KitContent.h"
#include "scenes/KitMenuScene.h"
#include "support/FreshGame.h"

namespace kittest {

using Kestrix::KXMenuManager;
using Kestrix::State;

// Offer IDs differ from list positions on purpose (colour ID 7 sits at position 2).
inline scenes::KitContent TestContent() {
    using scenes::KitVehicleKind;
    scenes::KitContent c;
    c.vehicles = {
        {"Alda", "AldaRes", KitVehicleKind::Car, 0, true, 0.6f, 0.5f, 0.7f, 0.4f},
        {"Birk", "BirkRes", KitVehicleKind::Car, 1000, false, 0.9f, 0.8f, 0.5f, 0.6f},
        {"Cato", "CatoRes", KitVehicleKind::Bike, 0, true, 0.5f, 0.9f, 0.8f, 0.3f},
    };
    c.tracks = {
        {"Harbor", "TestTrack", "2.0 km", "track-harbor", Kestrix::RaceType::Circuit,
         Kestrix::AiDifficulty::Meduim, 3, 4, 0, true},
        {"Ridge", "NoSuchScene", "3.3 km", "track-ridge", Kestrix::RaceType::SpeedTrap,
         Kestrix::AiDifficulty::Hard, 2, 3, 500, false},
    };
    c.colours = {{0, "Red", 0, {0.8f, 0.1f, 0.1f}},
                 {4, "Blue", 100, {0.1f, 0.1f, 0.8f}},
                 {7, "Green", 250, {0.1f, 0.8f, 0.1f}}};
    c.rims = {{0, "Steel", 0, {0.7f, 0.7f, 0.7f}}, {3, "Black", 80, {0.05f, 0.05f, 0.05f}}};
    return c;
}

class KitMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEchoToStderr(false);
        game = std::make_unique<testsupport::FreshGame>(dir.File("prefs.sqlite"));
        store = game->store.get();
        ASSERT_NE(store, nullptr);
        engine::NullAudioBackend::Install();
        engine::Application::ClearQuitRequest();
        engine::QualitySettings::SetQualityLevel(3);
        eng = &game->engine;
        engine::InstallPhysics(*eng);
        input = &engine::ScriptedInput::Install();
        eng->RegisterScene(scenes::kKitMenuScene, scenes::kKitMenuBuildIndex,
                           [this](engine::Scene& s) { scenes::BuildKitMenuScene(s, content); });
        eng->RegisterScene("TestTrack", 8, [](engine::Scene& s) { s.CreateObject("TrackMarker"); });
    }
    void TearDown() override {
        eng = nullptr;
        game.reset();
        engine::Application::ClearQuitRequest();
        engine::Log::SetEchoToStderr(true);
    }

    // Loads (or reloads) the front end and lets its first frame run.
    KXMenuManager& Open() {
        EXPECT_TRUE(eng->LoadNow(scenes::kKitMenuScene));
        Tick(1);
        menu = eng->FindObjectOfType<KXMenuManager>();
        EXPECT_NE(menu, nullptr);
        return *menu;
    }
    void Tick(int frames) {
        for (int k = 0; k < frames; ++k) eng->Tick(1.0f / 60.0f);
    }
    void Press(const std::string& path) {
        ASSERT_TRUE(ui.Press("KitCanvas/" + path)) << ui.lastError();
    }
    std::string Text(const std::string& path) { return ui.Text("KitCanvas/" + path); }
    bool Shown(const std::string& path) { return ui.IsActive("KitCanvas/" + path); }
    void Escape() {
        input->TapKey(engine::KeyCode::Escape);
        Tick(2);
    }
    // The paint (or rim finish) vehicle v wears, as the offer's list position; -1 for another.
    int Paint(size_t v, bool rim = false) const {
        const auto& vehicle = menu->menuVehicles[v];
        const engine::TextureRef worn =
            (rim ? vehicle.VehicleRims : vehicle.vehicleBody)->mainTexture;
        const auto& offers = rim ? menu->rims : menu->bodyColors;
        for (size_t k = 0; k < offers.size(); ++k)
            if (offers[k].visualUpgrade[v].texture == worn) return int(k);
        return -1;
    }
    std::string N0(long long v) const { return core::FormatN0(v); }

    storetest::TempDir dir;
    std::unique_ptr<testsupport::FreshGame> game;  // made in SetUp, in the test's folder
    engine::PreferenceStore* store = nullptr;
    engine::Engine* eng = nullptr;
    engine::ScriptedInput* input = nullptr;
    engine::ui::UiDriver ui;
    scenes::KitContent content = TestContent();
    KXMenuManager* menu = nullptr;
};

}  // namespace kittest
