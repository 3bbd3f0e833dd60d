// Lifecycle order, deferred destruction, weak references and object templates.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/Engine.h"

using namespace engine;

namespace {

// Drives an engine by hand, one Tick at a time, and judges component callbacks by the entries they
// leave in an event list. Components write through this pointer, which LifecycleTest aims at its
// own vector while a test runs and resets to null afterwards. Tests compare the positions of
// entries for order and their number for frequency, and often clear the list first so that earlier
// frames do not count. The hierarchy tests at the end record no events and check placement and
// activity directly.
std::vector<std::string>* g_events = nullptr;

// Logs its callbacks as its id, a dot and the callback's name, such as "a.Start", so a test can
// look up one component's callback by an exact string.
struct Recorder : Component {
    std::string id;
    explicit Recorder(std::string name) : id(std::move(name)) {}
    void Note(const char* what) {
        // The pointer is null outside a test's body, when callbacks may still come from an engine
        // being torn down.
        if (g_events) g_events->push_back(id + "." + what);
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

// Creates another object from its Update, once.
struct Spawner : Component {
    bool done = false;
    void Update() override {
        if (done) return;
        // Set before the object is made, so later frames create no further ones.
        done = true;
        // Logged ahead of the creation, so the new object's Awake can be measured from this entry.
        if (g_events) g_events->push_back("spawn");
        gameObject().scene()->CreateObject("Late").AddComponent<Recorder>("late");
    }
};

// Adds a recorder to its object from its Start.
struct StartSpawner : Component {
    void Start() override {
        if (g_events) g_events->push_back("spawner.Start");
        // Adds to the set of components waiting to start while the engine is working through it.
        gameObject().AddComponent<Recorder>("fromStart");
    }
};

// Per-frame callbacks reached through a class that does not declare them itself.
struct UpdatesOnly : Component {
    void Update() override {
        if (g_events) g_events->push_back("updates.Update");
    }
};
// Declares nothing itself, so its Update is found only if inherited overrides count.
struct InheritsUpdate : UpdatesOnly {};
struct AddsFixedAndLate : UpdatesOnly {
    void FixedUpdate() override {
        if (g_events) g_events->push_back("adds.FixedUpdate");
    }
    void LateUpdate() override {
        if (g_events) g_events->push_back("adds.LateUpdate");
    }
};
// Replaces Update and inherits the other two callbacks, so a frame must reach the nearest override
// of each and not the replaced one.
struct ReplacesUpdate : AddsFixedAndLate {
    void Update() override {
        if (g_events) g_events->push_back("replaces.Update");
    }
};

// Overrides all three, but says at registration it has no late work.
struct DeclinesLate : AddsFixedAndLate {
    // The mask leaves out the late call, so the inherited LateUpdate is not called although it
    // exists.
    unsigned char FrameCalls() const override { return kUpdateCall | kFixedUpdateCall; }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_events = &events; }
    // Runs before the fixture's members are destroyed, so callbacks made while the engine goes
    // away record nothing.
    void TearDown() override { g_events = nullptr; }
    // Gives the first position of an event, or the largest size_t when it is absent. An absent
    // event therefore fails a less-than check when it stands on the left, but satisfies one when
    // it stands on the right, so its presence there needs a check of its own.
    size_t IndexOf(const std::string& e) const {
        for (size_t i = 0; i < events.size(); ++i)
            if (events[i] == e) return i;
        return size_t(-1);
    }
    size_t CountOf(const std::string& e) const {
        return size_t(std::count(events.begin(), events.end(), e));
    }
    // Declared before the engine, so it is destroyed after it.
    std::vector<std::string> events;
    Engine engine;
};

TEST_F(LifecycleTest, EveryAwakeComesBeforeAnyStartAndStartBeforeFirstUpdate) {
    engine.RegisterScene("S", 0, [](Scene& s) {
        s.CreateObject("A").AddComponent<Recorder>("a");
        auto& b = s.CreateObject("B");
        b.AddComponent<Recorder>("b");
        b.CreateChild("C").AddComponent<Recorder>("c");
    });
    ASSERT_TRUE(engine.LoadNow("S"));
    // Scene values set by the builder are in place before Awake: nothing ran during building.
    EXPECT_EQ(IndexOf("a.Start"), size_t(-1));
    engine.Tick(1.0f / 60);
    // The latest Awake against the earliest Start covers all nine pairs in one comparison.
    const size_t lastAwake = std::max({IndexOf("a.Awake"), IndexOf("b.Awake"), IndexOf("c.Awake")});
    const size_t firstStart =
        std::min({IndexOf("a.Start"), IndexOf("b.Start"), IndexOf("c.Start")});
    // An absent Start would give the largest index and let the comparison below pass.
    ASSERT_NE(firstStart, size_t(-1));
    EXPECT_LT(lastAwake, firstStart);
    EXPECT_LT(IndexOf("a.Awake"), IndexOf("a.OnEnable"));
    EXPECT_LT(IndexOf("c.Start"), IndexOf("c.Update"));
    EXPECT_LT(IndexOf("a.Update"), IndexOf("a.LateUpdate"));
}

TEST_F(LifecycleTest, FixedStepsRunAtFiftyHertzOfGameTime) {
    engine.CreateEmptyScene("S").CreateObject("A").AddComponent<Recorder>("a");
    // Sixty frames of 1/60 s make one second of game time, which holds 50 fixed steps of 0.02 s
    // but 60 updates.
    for (int i = 0; i < 60; ++i) engine.Tick(1.0f / 60);
    EXPECT_EQ(CountOf("a.FixedUpdate"), 50u);
    EXPECT_EQ(CountOf("a.Update"), 60u);
}

TEST_F(LifecycleTest, EachBehaviourGetsTheCallbacksItsClassOrABaseOverridesAndWants) {
    auto& scene = engine.CreateEmptyScene("S");
    struct Case {
        std::function<void(SceneObject&)> add;
        // A count of zero is meaningful: it shows that a replaced or declined callback is not
        // called on the side.
        std::vector<std::pair<std::string, size_t>> counts;  // over 60 frames, 50 fixed steps
    };
    const Case cases[] = {
        {[](SceneObject& o) { o.AddComponent<UpdatesOnly>(); }, {{"updates.Update", 60}}},
        {[](SceneObject& o) { o.AddComponent<InheritsUpdate>(); }, {{"updates.Update", 60}}},
        {[](SceneObject& o) { o.AddComponent<AddsFixedAndLate>(); },
         {{"updates.Update", 60}, {"adds.FixedUpdate", 50}, {"adds.LateUpdate", 60}}},
        {[](SceneObject& o) { o.AddComponent<ReplacesUpdate>(); },
         {{"replaces.Update", 60},
          {"updates.Update", 0},
          {"adds.FixedUpdate", 50},
          {"adds.LateUpdate", 60}}},
        {[](SceneObject& o) { o.AddComponent<DeclinesLate>(); },
         {{"updates.Update", 60}, {"adds.FixedUpdate", 50}, {"adds.LateUpdate", 0}}},
    };
    for (const Case& c : cases) {
        SceneObject& obj = scene.CreateObject("Behaviour");
        c.add(obj);
        // Drops what earlier cases recorded, since several of them use the same event names.
        events.clear();
        for (int i = 0; i < 60; ++i) engine.Tick(1.0f / 60);
        for (const auto& [event, count] : c.counts) EXPECT_EQ(CountOf(event), count) << event;
        // Removed at once and not at the end of a frame, so this case's component adds no calls to
        // the next one.
        engine.DestroyImmediate(&obj);
    }
}

TEST_F(LifecycleTest, AfterMostBehavioursAreGoneTheRestKeepTheirCallsInCreationOrder) {
    // Enough objects destroyed that the engine compacts its behaviour list.
    auto& scene = engine.CreateEmptyScene("S");
    std::vector<SceneObject*> doomed;
    for (int i = 0; i < 200; ++i) {
        SceneObject& o = scene.CreateObject("O");
        // Indices 0, 50, 100 and 150 become keep0 to keep3; the other 196 objects are destroyed
        // below.
        if (i % 50 == 0) {
            o.AddComponent<Recorder>("keep" + std::to_string(i / 50));
        } else {
            o.AddComponent<UpdatesOnly>();
            doomed.push_back(&o);
        }
    }
    engine.Tick(1.0f / 60);
    for (SceneObject* o : doomed) engine.Destroy(o);
    // Destroy only marks the objects; this frame carries the removal out.
    engine.Tick(1.0f / 60);
    EXPECT_EQ(engine.liveBehaviourCount(), 4u);
    // One more after the compaction, with a newcomer that arrives last.
    scene.CreateObject("New").AddComponent<Recorder>("new");
    // Leaves just the next frame's events, so any call to a destroyed component would come from
    // after the removal.
    events.clear();
    engine.Tick(1.0f / 60);
    std::vector<std::string> updates, lates;
    for (const std::string& e : events) {
        // The dot matters: "keep0.LateUpdate" ends with "Update" too, but not with ".Update".
        if (e.ends_with(".Update")) updates.push_back(e);
        if (e.ends_with(".LateUpdate")) lates.push_back(e);
    }
    const std::vector<std::string> order = {"keep0", "keep1", "keep2", "keep3", "new"};
    // Fatal, because the loop below indexes both lists by the expected length.
    ASSERT_EQ(updates.size(), order.size());
    ASSERT_EQ(lates.size(), order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(updates[i], order[i] + ".Update");
        EXPECT_EQ(lates[i], order[i] + ".LateUpdate");
    }
    EXPECT_EQ(CountOf("updates.Update"), 0u) << "a destroyed behaviour is not called";
    events.clear();
    // Six frames of 1/60 s are 0.1 s, which is five fixed steps of 0.02 s.
    for (int i = 0; i < 6; ++i) engine.Tick(1.0f / 60);
    EXPECT_EQ(CountOf("keep3.FixedUpdate"), 5u);
    EXPECT_EQ(CountOf("new.FixedUpdate"), 5u);
}

TEST_F(LifecycleTest, ObjectMadeMidFrameIsAwakenedAtOnceAndStartedBeforeItsFirstUpdate) {
    auto& scene = engine.CreateEmptyScene("S");
    scene.CreateObject("Spawner").AddComponent<Spawner>();
    engine.Tick(1.0f / 60);
    const size_t spawn = IndexOf("spawn");
    ASSERT_NE(spawn, size_t(-1));
    // Awake and OnEnable follow the spawn entry directly, so they run inside AddComponent and do
    // not wait for the frame to end.
    EXPECT_EQ(IndexOf("late.Awake"), spawn + 1);
    EXPECT_EQ(IndexOf("late.OnEnable"), spawn + 2);
    EXPECT_EQ(IndexOf("late.Update"), size_t(-1));  // not updated in the frame it was made
    engine.Tick(1.0f / 60);
    EXPECT_LT(IndexOf("late.Start"), IndexOf("late.Update"));
}

TEST_F(LifecycleTest, EachComponentStartsOnceInCreationOrderWhenFirstEnabled) {
    auto& scene = engine.CreateEmptyScene("S");
    scene.CreateObject("A").AddComponent<Recorder>("a");
    auto& off = scene.CreateObject("Off").AddComponent<Recorder>("off");
    // Disabled after it was added but before the first frame, which holds back its Start until it
    // is enabled.
    off.setEnabled(false);
    auto& hiddenObj = scene.CreateObject("Hidden");
    hiddenObj.AddComponent<Recorder>("hidden");
    scene.CreateObject("Spawner").AddComponent<StartSpawner>();
    auto& doomed = scene.CreateObject("Doomed").AddComponent<Recorder>("doomed");
    doomed.setEnabled(false);
    // Returns the Start events since the previous call, in order, and empties the list, so each
    // check below sees only the frames that ran in between.
    const auto starts = [&] {
        std::vector<std::string> out;
        for (const std::string& e : events)
            if (e.ends_with(".Start")) out.push_back(e);
        events.clear();
        return out;
    };
    engine.Tick(1.0f / 60);
    // A component made by a Start is started in the same pass, after its maker.
    EXPECT_EQ(starts(), (std::vector<std::string>{"a.Start", "hidden.Start", "spawner.Start",
                                                  "fromStart.Start"}));
    hiddenObj.SetActive(false);  // started already: showing it again starts nothing
    engine.Destroy(&doomed);     // never started: it must never start, nor be remembered once gone
    engine.Tick(1.0f / 60);
    EXPECT_TRUE(starts().empty());
    // Enabled later: started before its first Update, once; the earlier ones do not start again.
    hiddenObj.SetActive(true);
    off.setEnabled(true);
    engine.Tick(1.0f / 60);
    EXPECT_EQ(starts(), (std::vector<std::string>{"off.Start"}));
    // Switching a started component off and on between two frames must not queue it for another
    // Start.
    off.setEnabled(false);
    off.setEnabled(true);
    engine.Tick(1.0f / 60);
    EXPECT_TRUE(starts().empty());
    EXPECT_EQ(CountOf("doomed.Start"), 0u);
    // Hidden before its first frame, then shown again some frames later.
    auto& later = scene.CreateObject("Later");
    later.AddComponent<Recorder>("later");
    later.SetActive(false);
    for (int i = 0; i < 3; ++i) engine.Tick(1.0f / 60);
    EXPECT_TRUE(starts().empty());
    later.SetActive(true);
    engine.Tick(1.0f / 60);
    EXPECT_EQ(starts(), (std::vector<std::string>{"later.Start"}));
}

TEST_F(LifecycleTest, InactiveObjectIsAwakenedOnlyWhenFirstActivated) {
    auto& scene = engine.CreateEmptyScene("S");
    auto& obj = scene.CreateObject("Hidden");
    // The object is hidden before the component is added. On an active object the component would
    // be awakened as soon as it was added.
    obj.SetActive(false);
    obj.AddComponent<Recorder>("h");
    engine.Tick(1.0f / 60);
    // A whole frame passes without even an Awake.
    EXPECT_TRUE(events.empty());
    obj.SetActive(true);
    // Activation makes both calls itself, with no Tick in between, and hiding the object below
    // calls OnDisable just as directly.
    EXPECT_EQ(events, (std::vector<std::string>{"h.Awake", "h.OnEnable"}));
    obj.SetActive(false);
    EXPECT_EQ(events.back(), "h.OnDisable");
}

TEST_F(LifecycleTest, DestructionIsDeferredToTheEndOfTheFrameAndRefsThenReadEmpty) {
    auto& scene = engine.CreateEmptyScene("S");
    auto& obj = scene.CreateObject("Doomed");
    auto& rec = obj.AddComponent<Recorder>("d");
    auto& child = obj.CreateChild("Kid");
    // The references cover the object, a child and a component, because destroying the object has
    // to empty all three.
    Ref<SceneObject> objRef(&obj), childRef(&child);
    Ref<Recorder> recRef(&rec);
    engine.Tick(1.0f / 60);
    Object::Destroy(&obj);
    EXPECT_TRUE(objRef);  // still there until the frame's destruction point
    engine.Tick(1.0f / 60);
    EXPECT_FALSE(objRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(recRef);
    EXPECT_LT(IndexOf("d.OnDisable"), IndexOf("d.OnDestroy"));
    // The name search must not find the object either once its references are empty.
    EXPECT_EQ(scene.Find("Doomed"), nullptr);
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForGameTime) {
    auto& obj = engine.CreateEmptyScene("S").CreateObject("Later");
    Ref<SceneObject> ref(&obj);
    // Twenty frames are about 0.33 s, short of the delay of 0.5 s; forty are about 0.67 s, past
    // it.
    Object::Destroy(&obj, 0.5f);
    for (int i = 0; i < 20; ++i) engine.Tick(1.0f / 60);
    EXPECT_TRUE(ref);
    for (int i = 0; i < 20; ++i) engine.Tick(1.0f / 60);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyedComponentLeavesItsObject) {
    auto& obj = engine.CreateEmptyScene("S").CreateObject("O");
    auto& rec = obj.AddComponent<Recorder>("r");
    Ref<Recorder> ref(&rec);
    engine.Tick(1.0f / 60);
    // Destroys the component alone. Its object lives on, which is why it can still be asked for
    // the component below.
    Object::Destroy(&rec);
    engine.Tick(1.0f / 60);
    EXPECT_FALSE(ref);
    EXPECT_EQ(obj.GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(CountOf("r.OnDestroy"), 1u);
}

TEST_F(LifecycleTest, TemplatesMakeClonesWhoseValuesAreSetBeforeAwake) {
    // Copies its value at the moment of Awake. The initial -1 would remain if Awake had not run.
    struct Valued : Component {
        int value = 0;
        int seenInAwake = -1;
        void Awake() override { seenInAwake = value; }
    };
    auto& scene = engine.CreateEmptyScene("S");
    // The value is assigned after AddComponent returns, yet Awake has to see 7, so the clone's
    // Awake calls must wait until this builder is done.
    ObjectTemplate tmpl{"Bike", [](SceneObject& root) {
                            root.AddComponent<Valued>().value = 7;
                            root.CreateChild("Wheel");
                        }};
    SceneObject& clone = Object::Instantiate(tmpl, Vec3(1, 2, 3));
    EXPECT_EQ(clone.name(), "Bike(Clone)");
    EXPECT_EQ(clone.GetComponent<Valued>()->seenInAwake, 7);
    EXPECT_EQ(clone.transform().position(), Vec3(1, 2, 3));
    // The path lookup shows that the clone and its child landed in the current scene, though
    // Instantiate was given none.
    EXPECT_NE(scene.Find("Bike(Clone)/Wheel"), nullptr);
}

TEST(HierarchyTest, WorldPlacementFollowsParents) {
    Engine engine;
    auto& scene = engine.CreateEmptyScene("S");
    auto& parent = scene.CreateObject("P");
    parent.transform().setPosition(Vec3(10, 0, 0));
    parent.transform().setEulerAngles(Vec3(0, 90, 0));
    auto& child = parent.CreateChild("C");
    child.transform().setLocalPosition(Vec3(0, 0, 1));
    const Vec3 world = child.transform().position();
    EXPECT_NEAR(world.x, 11.0f, 1e-5f);  // +z turned 90° about y points along +x
    EXPECT_NEAR(world.z, 0.0f, 1e-5f);
    // The second argument keeps the world position. If the local offset were kept instead, x would
    // fall from 11 to 0 once the parent is gone.
    child.SetParent(nullptr, true);
    EXPECT_NEAR(child.transform().position().x, 11.0f, 1e-5f);
    EXPECT_EQ(scene.Find("C"), &child);
}

TEST(HierarchyTest, DeactivatingAParentHidesTheSubtreeFromTagSearches) {
    Engine engine;
    auto& scene = engine.CreateEmptyScene("S");
    auto& parent = scene.CreateObject("P");
    auto& child = parent.CreateChild("C");
    child.setTag("Player");
    EXPECT_EQ(scene.FindWithTag("Player"), &child);
    parent.SetActive(false);
    // Hiding the parent changes the child's effective state but not its own flag, so the two have
    // to be asked for separately.
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    EXPECT_EQ(scene.FindWithTag("Player"), nullptr);
}

}  // namespace
