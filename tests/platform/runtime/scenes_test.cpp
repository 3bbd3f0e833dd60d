// Scene registry, loading (at once, requested, in the background), survivors and unknown names.
#include <gtest/gtest.h>

#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"

using namespace engine;

namespace {

// Drives scene loads through an Engine stepped by hand and checks what is active, found and alive
// afterwards. The fixture registers two small scenes; a test enters one with LoadNow, then asks
// SceneManager for another. That request only reports whether it was accepted, and the load itself
// waits for later ticks, so checks before and after Frames differ. Marker gives a Ref something to
// point at, while Singleton keeps static state that SetUp must clear.
struct Marker : Component {};

// A controller that survives loads; a later copy destroys itself.
struct Singleton : Component {
    static inline Ref<Singleton> instance;
    void Awake() override {
        // A Ref turns false once its target is destroyed, so only a live instance makes a newcomer
        // give way.
        if (instance) {
            Object::Destroy(&gameObject());
            return;
        }
        instance = Ref<Singleton>(this);
        Object::DontDestroyOnLoad(gameObject());
    }
};

class ScenesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The static outlives each fixture's engine; a leftover would leak one test's state into
        // the next.
        Singleton::instance.reset();
        engine.RegisterScene("Menu", 1, [](Scene& s) {
            s.CreateObject("MenuRoot").AddComponent<Marker>();
            s.CreateObject("Ads").AddComponent<Singleton>();
        });
        engine.RegisterScene("Race", 2,
                             [](Scene& s) { s.CreateObject("RaceRoot").AddComponent<Marker>(); });
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Tick(1.0f / 60);
    }
    Engine engine;
};

TEST_F(ScenesTest, RequestedLoadHappensAtTheEndOfTheFrameAndEmptiesRefsIntoTheOldScene) {
    ASSERT_TRUE(engine.LoadNow("Menu"));
    Ref<Marker> menuMarker(engine.Find("MenuRoot")->GetComponent<Marker>());
    EXPECT_TRUE(SceneManager::LoadScene("Race"));
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Menu");
    Frames(1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Race");
    EXPECT_EQ(SceneManager::ActiveSceneBuildIndex(), 2);
    EXPECT_FALSE(menuMarker);
    EXPECT_EQ(engine.Find("MenuRoot"), nullptr);
}

TEST_F(ScenesTest, LoadByBuildIndex) {
    ASSERT_TRUE(engine.LoadNow("Menu"));
    // The index is the number given to RegisterScene, so 2 means Race although it was registered
    // second of two.
    EXPECT_TRUE(SceneManager::LoadScene(2));
    Frames(1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Race");
}

TEST_F(ScenesTest, UnknownSceneLogsAnErrorAndTheCurrentSceneKeepsRunning) {
    ASSERT_TRUE(engine.LoadNow("Menu"));
    LogCapture cap;
    EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
    EXPECT_FALSE(SceneManager::LoadScene(99));
    Frames(2);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Menu");
    // One error for each refused request; the two frames that follow must add none.
    ASSERT_EQ(cap.Lines().size(), 2u);
    EXPECT_EQ(cap.Lines()[0].level, LogLevel::Error);
    EXPECT_NE(cap.Lines()[0].text.find("Nowhere"), std::string::npos);
}

TEST_F(ScenesTest, SurvivorsOutliveLoadsAndALaterCopyDestroysItself) {
    ASSERT_TRUE(engine.LoadNow("Menu"));
    Ref<Singleton> first = Singleton::instance;
    ASSERT_TRUE(first);
    SceneManager::LoadScene("Race");
    Frames(1);
    EXPECT_TRUE(first);
    EXPECT_EQ(engine.FindObjectsOfType<Singleton>().size(), 1u);
    SceneManager::LoadScene("Menu");  // brings a second copy
    // The first frame performs the load, and the second lets the Destroy that the copy called in
    // Awake take effect before the count.
    Frames(2);
    EXPECT_TRUE(first);
    EXPECT_EQ(Singleton::instance, first);
    EXPECT_EQ(engine.FindObjectsOfType<Singleton>().size(), 1u);
}

TEST_F(ScenesTest, ASurvivorMarkedInAwakeDoesNotKeepTheNextRootAsleep) {
    // Order matters here. When Ads leaves the roots, Next slides from index 1 to 0, so a wake loop
    // stepping on to index 1 would reach Last and skip Next.
    engine.RegisterScene("Start", 0, [](Scene& s) {
        s.CreateObject("Ads").AddComponent<Singleton>();  // leaves the scene's roots in Awake
        s.CreateObject("Next").AddComponent<Marker>();
        s.CreateObject("Last").AddComponent<Marker>();
    });
    ASSERT_TRUE(engine.LoadNow("Start"));
    EXPECT_TRUE(engine.Find("Next")->GetComponent<Marker>()->life().awoken);
    EXPECT_TRUE(engine.Find("Last")->GetComponent<Marker>()->life().awoken);
}

TEST_F(ScenesTest, BackgroundLoadReportsProgressAndKeepsTheOldSceneRunningUntilDone) {
    ASSERT_TRUE(engine.LoadNow("Menu"));
    auto op = SceneManager::LoadSceneAsync("Race");
    EXPECT_FALSE(op->isDone());
    float last = op->progress();
    int frames = 0;
    // The cap of ten frames turns a load that never finishes into a failure instead of a hang.
    while (!op->isDone() && frames < 10) {
        EXPECT_EQ(SceneManager::ActiveSceneName(), "Menu");
        Frames(1);
        ++frames;
        EXPECT_GE(op->progress(), last);
        last = op->progress();
    }
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Race");
    // More than one frame shows that the work was spread out, not done in the first tick.
    EXPECT_GT(frames, 1);
}

}  // namespace
