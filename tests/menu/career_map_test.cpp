// The career's level map: progress labels from the highest level reached, which level the
// button may start, and how a level starts (interstitial, loading screen, "CurrentLevel", scene).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/Keys.h"
#include "menu/CareerManager.h"
#include "platform/packages/ServiceSandbox.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/CircularScrollList.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "services/Receivers.h"
#include "services/RecordingAdPackage.h"
#include "services/ZbAds.h"
#include "support/FreshGame.h"

using namespace engine;

namespace {

// A neutral colour, neither green nor red, so a label the manager left alone can be told from one
// it painted. The level in progress is expected to keep it.
const ui::Color kSceneColour{0.2f, 0.3f, 0.4f, 1.0f};
const ui::Color kGreen{0, 1, 0, 1};
const ui::Color kRed{1, 0, 0, 1};

class CareerMapTest : public ::testing::Test, protected testsupport::FreshGame {
protected:
    // Scenes and ads are set up before Open loads anything. The interstitial is marked ready so
    // that a request for it goes through to the package and is recorded. The menu is scene 1 and
    // the races take 2, 3 and 4.
    void SetUp() override {
        Ads::Install(ads);
        ads->defaultInterstitialReady = true;
        int index = 2;
        for (const char* race : {"GamePlay", "GamePlay2", "GamePlay3"})
            engine.RegisterScene(race, index++, [this, race](Scene&) {
                // This runs while the race scene is being built, so it captures what the store
                // held at that moment. The fallback of -1 shows a level that was not stored yet,
                // which a fallback of 0 would hide as level 0.
                loads.push_back({race, Prefs::GetInt(Keys::CurrentLevel, -1)});
            });
        engine.RegisterScene("MainMenuQuor", 1, [this](Scene& s) { Build(s); });
    }

    // Runs again on each load of the menu and points map and list at the new objects, so pointers
    // taken before a reload must not be kept.
    void Build(Scene& s) {
        SceneObject& panel = s.CreateObject("LevelMap");
        panel.AddComponent<ui::RectTransform>();
        map = &panel.AddComponent<CareerManager>();
        SceneObject& listObj = panel.CreateChild("Levels");
        listObj.AddComponent<ui::RectTransform>();
        list = &listObj.AddComponent<ui::CircularScrollList>();
        map->_Scroller = Ref<ui::CircularScrollList>(list);
        // Thirty items give levels 0 to 29. Item k of the list, of ProgressText and of
        // DisabledImages must all belong to level k, so the three are filled in the same pass.
        for (int k = 0; k < 30; ++k) {
            SceneObject& item = listObj.CreateChild("Level" + std::to_string(k));
            item.AddComponent<ui::RectTransform>();
            auto& label = item.CreateChild("Progress").AddComponent<ui::Text>();
            label.color = kSceneColour;
            map->ProgressText.emplace_back(&label);
            map->DisabledImages.emplace_back(&item.CreateChild("Disabled"));
        }
        // Without this listener the end of a scroll would not reach the manager, and Centre would
        // move the list but leave CurrentLevel behind.
        list->onMovementEnd.AddListener([this] { map->OnMovementEnd(); });
        map->SelectButton =
            Ref<ui::Button>(&panel.CreateChild("Select").AddComponent<ui::Button>());
        SceneObject& loading = s.CreateObject("Loading");
        loading.SetActive(false);
        auto& probe = loading.AddComponent<servicetest::ShownProbe>();
        // Copies the ad calls made so far at the moment the loading screen appears, which turns
        // "asked before shown" into something a test can count.
        probe.shown = [this] { callsWhenLoadingShown = ads->calls; };
        map->LoadingScreen = Ref<SceneObject>(&loading);
        // Last: it moves to the objects kept across loads as it wakes.
        s.CreateObject("AdsManager").AddComponent<ZbAds>();
    }
    // Sixty frames cover the start, the short wait and the scroll. The recorded ad calls are
    // dropped afterwards, so a test sees just those its own actions cause.
    void Open() {
        engine.LoadNow("MainMenuQuor");
        Seconds(1.0);  // started, scrolled to the level in progress and settled
        ads->calls.clear();
    }
    // Turns seconds into whole frames at 60 a second: 0.05 gives 3 and 0.2 gives 12. Rounding
    // keeps a product that lands just under a whole number from losing a frame.
    void Seconds(double s) {
        for (int i = 0, n = int(std::lround(s * 60)); i < n; ++i) engine.Tick(1.0f / 60);
    }
    std::string Label(int k) const { return map->ProgressText[size_t(k)]->text; }
    ui::Color Colour(int k) const { return map->ProgressText[size_t(k)]->color; }
    bool Dimmed(int k) const { return map->DisabledImages[size_t(k)]->activeSelf(); }
    bool CanStart() const { return map->SelectButton->interactable; }
    // Goes through the list as a player would, rather than writing CurrentLevel. The 30 frames let
    // the scroll finish, since the manager hears of the new level at its end.
    void Centre(int level) {
        list->SelectContentID(level);
        Seconds(0.5);
    }

    servicetest::ServiceSandbox box;
    std::shared_ptr<servicetest::RecordingAdPackage> ads =
        std::make_shared<servicetest::RecordingAdPackage>();
    CareerManager* map = nullptr;
    ui::CircularScrollList* list = nullptr;
    std::vector<std::pair<std::string, int>> loads;  // scene built, "CurrentLevel" at that moment
    std::vector<std::string> callsWhenLoadingShown;
};

// Nothing is stored here, so this also fixes what a missing UnlockedLevel means: level 0 is in
// progress and the other 29 are locked.
TEST_F(CareerMapTest, AFreshCareerHasOnlyTheFirstLevelOpen) {
    Open();
    EXPECT_EQ(map->InProgressLevel, 0);
    EXPECT_EQ(Label(0), "In Progress");
    EXPECT_EQ(Colour(0), kSceneColour);
    for (int k = 1; k < 30; ++k) {
        EXPECT_EQ(Label(k), "Locked") << k;
        EXPECT_EQ(Colour(k), kRed) << k;
    }
    EXPECT_EQ(map->CurrentLevel, 0);
    EXPECT_TRUE(CanStart());
    EXPECT_FALSE(Dimmed(0));
}

TEST_F(CareerMapTest, FromLevelFiveTheMapCentresItAndOpensNothingBeyond) {
    store->SetInt(Keys::UnlockedLevel, 5);
    LogCapture log;
    Open();
    EXPECT_TRUE(log.Contains(
        "Setting Up The Current Unlocked Level ................................................5"));
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(Label(k), "Completed") << k;
        EXPECT_EQ(Colour(k), kGreen) << k;
    }
    EXPECT_EQ(Label(5), "In Progress");
    EXPECT_EQ(Colour(5), kSceneColour);
    for (int k = 6; k < 30; ++k) EXPECT_EQ(Label(k), "Locked") << k;
    // The scroll to the level in progress makes it the level the button starts.
    EXPECT_EQ(list->GetCenteredContentID(), 5);
    EXPECT_EQ(map->CurrentLevel, 5);
    EXPECT_FALSE(Dimmed(5));
    EXPECT_TRUE(CanStart());

    // Level 6 is locked, yet it is not dimmed while centred. Dimming follows the centre of the
    // list and the button follows the lock, so the two must not be merged.
    Centre(6);
    EXPECT_EQ(map->CurrentLevel, 6);
    EXPECT_FALSE(CanStart());
    EXPECT_FALSE(Dimmed(6));
    EXPECT_TRUE(Dimmed(5));
    Centre(5);
    EXPECT_TRUE(CanStart());
    EXPECT_TRUE(Dimmed(6));
}

TEST_F(CareerMapTest, AStoredLevelOutsideTheCareerIsClampedWithAWarning) {
    struct Case {
        int stored;
        int used;
    };
    // The extremes of int are included so that a clamp using arithmetic that overflows would show
    // up. The lowest is written as a subtraction because 2147483648 does not fit an int literal.
    for (const Case c :
         {Case{-1, 0}, Case{-2147483647 - 1, 0}, Case{31, 29}, Case{2147483647, 29}}) {
        store->SetInt(Keys::UnlockedLevel, c.stored);
        LogCapture log;
        Open();
        EXPECT_EQ(map->InProgressLevel, c.used) << c.stored;
        EXPECT_EQ(Label(c.used), "In Progress") << c.stored;  // never a wholly locked career
        EXPECT_TRUE(CanStart()) << c.stored;
        EXPECT_TRUE(log.Contains("STORE: UnlockedLevel holds " + std::to_string(c.stored) +
                                 ", outside 0..29; using " + std::to_string(c.used)));
    }
}

TEST_F(CareerMapTest, TheEndOfADragIsHandledOnceAndTheSameLevelChangesNothing) {
    store->SetInt(Keys::UnlockedLevel, 5);
    Open();
    list->JumpToContentID(3);  // where the player's finger left the list
    // The manager polls this flag in its frame update and clears it, so one tick is enough and the
    // same drag is not handled again on the next frame.
    list->isDragEnded = true;
    engine.Tick(1.0f / 60);
    EXPECT_EQ(map->CurrentLevel, 3);
    EXPECT_FALSE(list->isDragEnded);
    EXPECT_TRUE(Dimmed(5));

    LogCapture log;
    list->isDragEnded = true;
    engine.Tick(1.0f / 60);
    EXPECT_EQ(map->CurrentLevel, 3);
    const auto lines = log.Texts();
    // The count compares whole lines, so a 3 inside a longer message does not matter.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "3"), 0);  // no new level to report
    // If the handler dimmed the old level after lighting the new one, a repeat on level 3 would
    // leave it dimmed.
    EXPECT_FALSE(Dimmed(3));
}

TEST_F(CareerMapTest, EachLevelLoadsItsRaceSceneAfterTheLevelIsStored) {
    struct Case {
        int level;
        const char* scene;
    };
    // The levels do not map to scenes in blocks: 22, 29 and 0 share GamePlay, while 5 and 27 share
    // GamePlay3. With 29 stored, each of them is open to start.
    for (Case c : {Case{22, "GamePlay"}, Case{24, "GamePlay2"}, Case{27, "GamePlay3"},
                   Case{29, "GamePlay"}, Case{0, "GamePlay"}, Case{5, "GamePlay3"}}) {
        store->SetInt(Keys::UnlockedLevel, 29);
        // The cases share one fixture, so an earlier load would break the count of one below.
        loads.clear();
        Open();
        Centre(c.level);
        ASSERT_EQ(map->CurrentLevel, c.level);
        map->SelectLevel();
        // The load is not expected to be finished when SelectLevel returns; 12 frames give it time
        // to happen.
        Seconds(0.2);
        ASSERT_EQ(loads.size(), 1u) << c.level;
        EXPECT_EQ(loads[0].first, c.scene) << c.level;
        EXPECT_EQ(loads[0].second, c.level) << "stored before the load began";
    }
}

// No frame runs after SelectLevel, so the request, the loading screen and the stored level must
// all happen within that call.
TEST_F(CareerMapTest, TheInterstitialIsAskedForBeforeTheLoadingScreenShows) {
    Open();
    map->SelectLevel();
    EXPECT_TRUE(map->LoadingScreen->activeSelf());
    EXPECT_EQ(std::count(callsWhenLoadingShown.begin(), callsWhenLoadingShown.end(),
                         "ShowInterstitial()"),
              1);
    EXPECT_EQ(store->GetInt(Keys::CurrentLevel, -1), 0);
}

TEST_F(CareerMapTest, ALevelOutsideTheCareerIsStoredButLoadsNothing) {
    Open();
    // Level 30 is one past the last and has no item in the list, so it is written directly.
    // Storing and showing the loading screen come before the scene is chosen, which is why both
    // still happen.
    map->CurrentLevel = 30;
    map->SelectLevel();
    Seconds(0.2);
    EXPECT_EQ(store->GetInt(Keys::CurrentLevel), 30);
    EXPECT_TRUE(map->LoadingScreen->activeSelf());
    EXPECT_TRUE(loads.empty());
}

TEST_F(CareerMapTest, ShowingTheMapAgainCentresTheLevelInProgressAfterATenthOfASecond) {
    store->SetInt(Keys::UnlockedLevel, 7);
    Open();
    Centre(12);
    map->gameObject().SetActive(false);
    map->gameObject().SetActive(true);
    // Three frames are half of the tenth of a second. The next 36 cover the rest of the wait and
    // the scroll from 12 back to 7.
    Seconds(0.05);
    EXPECT_EQ(list->GetCenteredContentID(), 12);  // still waiting
    Seconds(0.6);
    EXPECT_EQ(list->GetCenteredContentID(), 7);
    EXPECT_EQ(map->CurrentLevel, 7);
}

}  // namespace
