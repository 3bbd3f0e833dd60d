#pragma once
// The engine runtime: scenes, the frame loop, game time, waiting sequences, timed calls,
// deferred destruction and the seeded random source. One engine is current at a time; game code
// reaches it through the static facades (Time, SceneManager, Random, Object).
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/runtime/Scene.h"

namespace engine {

class SequenceScheduler;
class TimedCalls;

// An object template: builds a subtree under the root it is given. Objects made from it are
// named after the template followed by "(Clone)".
struct ObjectTemplate {
    std::string name;
    std::function<void(SceneObject& root)> build;
    explicit operator bool() const { return bool(build); }
};

struct SceneInfo {
    std::string name;
    int buildIndex = -1;
    std::function<void(Scene&)> builder;
};

class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }

private:
    friend class Engine;
    float progress_ = 0.0f;
    bool done_ = false;
    int stage_ = 0;
    std::string sceneName;
};

enum class FramePhase { Input, Draw };

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* CurrentOrNull();

    // --- scenes ---------------------------------------------------------------------------
    void RegisterScene(std::string name, int buildIndex, std::function<void(Scene&)> builder);
    const SceneInfo* FindScene(std::string_view name) const;
    const SceneInfo* FindScene(int buildIndex) const;
    // Asks for a load at the end of this frame. An unknown name logs an error and changes nothing.
    bool RequestLoad(std::string_view name);
    bool RequestLoad(int buildIndex);
    std::shared_ptr<AsyncOperation> RequestLoadAsync(std::string_view name);
    // Loads at once (outside a frame: start-up, tests).
    bool LoadNow(std::string_view name);
    Scene* activeScene() const { return active_.get(); }
    Scene& persistentScene() { return *persistent_; }
    void DontDestroyOnLoad(SceneObject& obj);
    // Makes a scene that is not registered (tests, tools) and activates it at once.
    Scene& CreateEmptyScene(std::string name);
    void SetPhysicsFactory(std::function<std::unique_ptr<ScenePhysics>(Scene&)> f) {
        physicsFactory_ = std::move(f);
    }

    // --- objects --------------------------------------------------------------------------
    SceneObject& Instantiate(const ObjectTemplate& tmpl, Vec3 position = Vec3(0),
                             Quat rotation = Quat(1, 0, 0, 0), SceneObject* parent = nullptr);
    // A copy of a live object made from a template: built again by the template, then each part
    // takes the original's name, tag, layer, active flag and local placement, and each component
    // its state (Component::CopyStateFrom). The copy's root is at position/rotation. Null, with
    // an error logged, for an object no template made. Components for which leaveOut answers
    // true are left out of the copy before it wakes: it never runs them, not even for a frame.
    SceneObject* Instantiate(const SceneObject& original, Vec3 position, Quat rotation,
                             const std::function<bool(const Component&)>& leaveOut = {});
    void Destroy(SceneObject* obj, float delay = 0.0f);
    void Destroy(Component* c);
    void DestroyImmediate(SceneObject* obj);
    SceneObject* Find(std::string_view path) const;  // active scene, then survivors
    SceneObject* FindWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType() const {
        if (active_)
            if (auto* t = active_->FindObjectOfType<T>()) return t;
        return persistent_->FindObjectOfType<T>();
    }
    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> out = active_ ? active_->FindObjectsOfType<T>() : std::vector<T*>{};
        auto more = persistent_->FindObjectsOfType<T>();
        out.insert(out.end(), more.begin(), more.end());
        return out;
    }

    // --- frame ----------------------------------------------------------------------------
    void Tick(float unscaledDeltaTime);
    void AddFrameHook(FramePhase phase, std::function<void()> hook);

    // --- time -----------------------------------------------------------------------------
    struct TimeState {
        float deltaTime = 0.0f;
        float unscaledDeltaTime = 0.0f;
        float timeScale = 1.0f;
        double time = 0.0;
        double unscaledTime = 0.0;
        double fixedTime = 0.0;
        int64_t frameCount = 0;
        bool inFixedStep = false;
        double fixedAccumulator = 0.0;
    };
    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }

    // --- random ---------------------------------------------------------------------------
    std::mt19937& random() { return random_; }

    SequenceScheduler& sequences() { return *sequences_; }
    TimedCalls& timedCalls() { return *timedCalls_; }

    // Lifecycle bookkeeping, called by SceneObject and Component.
    void Awaken(SceneObject& obj);  // subtree that just became live
    void DeliverEnable(Component& c);
    void DeliverDisable(Component& c);
    void OnComponentAdded(Component& c);
    size_t liveBehaviourCount() const;

private:
    void RunPendingStarts();
    void FixedSteps();
    void FlushDestroyed();
    void ProcessSceneLoad();
    void ReplaceActiveScene(std::unique_ptr<Scene> next);
    std::unique_ptr<Scene> BuildScene(const SceneInfo& info);
    void ActivateScene(Scene& scene);
    void TearDown(SceneObject& obj);
    void EndComponent(Component& c);
    void CompactBehaviours();

    std::vector<SceneInfo> registry_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> staging_;
    std::string pendingLoad_;
    std::shared_ptr<AsyncOperation> asyncLoad_;
    std::function<std::unique_ptr<ScenePhysics>(Scene&)> physicsFactory_;

    std::vector<Component*> behaviours_;  // awakened components, in creation order; null = gone
    // Per behaviour, which of Update, LateUpdate and FixedUpdate its type overrides (bits of
    // kCalls* in Engine.cpp); the frame loops pass the others by without touching them.
    std::vector<uint8_t> callbacks_;
    // Which behaviours (indices into behaviours_, rising) have an Update, a LateUpdate and a
    // FixedUpdate: what each frame loop walks. Made again when the list is compacted.
    std::vector<uint32_t> callers_[3];
    template <class Call>
    void ForEachCaller(int list, Call&& call);
    // Awakened components not yet started, in creation order; null = gone. Started ones are
    // dropped, so the per-frame start pass looks only at these, not at every behaviour.
    std::vector<Component*> unstarted_;
    bool unstartedStale_ = false;  // entries started or gone since the list was last tidied
    // A component still to start may have become able to start (it was added, or enabled or
    // activated: both deliver OnEnable) since the last pass looked.
    bool startsPending_ = false;
    size_t deadBehaviours_ = 0;
    std::vector<Ref<SceneObject>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    std::vector<std::function<void()>> inputHooks_, drawHooks_;
    TimeState time_;
    std::mt19937 random_;
    std::unique_ptr<SequenceScheduler> sequences_;
    std::unique_ptr<TimedCalls> timedCalls_;
    Engine* previous_ = nullptr;
};

// Static facades in the engine's vocabulary.
class SceneManager {
public:
    static bool LoadScene(std::string_view name) { return Engine::Current().RequestLoad(name); }
    static bool LoadScene(int buildIndex) { return Engine::Current().RequestLoad(buildIndex); }
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name) {
        return Engine::Current().RequestLoadAsync(name);
    }
    static std::string ActiveSceneName();
    static int ActiveSceneBuildIndex();
};

class Object {
public:
    static SceneObject* Instantiate(const SceneObject& original, Vec3 p, Quat r,
                                    const std::function<bool(const Component&)>& leaveOut = {}) {
        return Engine::Current().Instantiate(original, p, r, leaveOut);
    }
    static SceneObject& Instantiate(const ObjectTemplate& t, Vec3 p = Vec3(0),
                                    Quat r = Quat(1, 0, 0, 0), SceneObject* parent = nullptr) {
        return Engine::Current().Instantiate(t, p, r, parent);
    }
    static void Destroy(SceneObject* obj, float delay = 0.0f) {
        Engine::Current().Destroy(obj, delay);
    }
    static void Destroy(Component* c) { Engine::Current().Destroy(c); }
    static void DontDestroyOnLoad(SceneObject& obj) { Engine::Current().DontDestroyOnLoad(obj); }
};

class Random {
public:
    static void InitState(uint32_t seed);
    // Both bounds included.
    static float Range(float min, float max);
    // Upper bound excluded; max <= min gives min.
    static int Range(int min, int max);
    static float value();  // [0, 1]
};

}  // namespace engine
