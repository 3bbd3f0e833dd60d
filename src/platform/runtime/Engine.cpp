/*
 * Owns the scenes and runs the life of the components in them, driven by one Tick per frame. A
 * component enters through OnComponentAdded, which gives it a slot in behaviours_, the matching
 * entry in callbacks_ and a place in the caller lists that the frame loops walk. Ending a
 * component only nulls its slot, so indices hold until CompactBehaviours renumbers them. Destroy
 * and the RequestLoad calls merely queue work, which Tick carries out after LateUpdate. The
 * facades at the end read the clock and random generator of the current engine.
 */
#include "platform/runtime/Engine.h"

#include <algorithm>
#include <typeinfo>

#include "platform/runtime/GameTime.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Printable.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/SequenceScheduler.h"

namespace engine {
namespace {
// Engines nest: each remembers the one before it and puts it back when destroyed, so they must go
// in reverse order of creation.
Engine* g_current = nullptr;
constexpr int kMaxFixedStepsPerFrame = 10;  // a long frame drops time rather than spiralling

// Whether a started behaviour gets this frame's callbacks: Component::isActiveAndEnabled,
// written out here because the frame loops ask it of every behaviour several times a frame.
// Every component in the behaviour list has its object.
inline bool Runs(const Component& c) {
    // Asking for `started` keeps per-frame callbacks from reaching a component before its Start.
    return c.life().started && c.enabled() && c.gameObject().activeInHierarchy() &&
           !c.life().pendingDestroy;
}

constexpr uint8_t kCallsUpdate = 1;
constexpr uint8_t kCallsLateUpdate = 2;
constexpr uint8_t kCallsFixedUpdate = 4;
// The lists of Engine::callers_, one per kCalls* bit.
constexpr int kUpdateList = 0, kLateUpdateList = 1, kFixedUpdateList = 2;
// The lists are filled by testing bit 1u << list, so bit and list number must agree.
static_assert(kCallsUpdate == 1u << kUpdateList && kCallsLateUpdate == 1u << kLateUpdateList &&
              kCallsFixedUpdate == 1u << kFixedUpdateList);
// Lets OnComponentAdded combine a component's FrameCalls answer with the mask from CallbacksOf by
// a plain AND.
static_assert(kCallsUpdate == Component::kUpdateCall &&
              kCallsLateUpdate == Component::kLateUpdateCall &&
              kCallsFixedUpdate == Component::kFixedUpdateCall);

// Which per-frame callbacks c's type overrides. Most behaviours (colliders, bodies, interface
// parts) have none, and the frame loops would otherwise visit each of them several times a frame
// to call an empty function.
uint8_t CallbacksOf(Component& c) {
    uint8_t calls = 0;
    if (Overrides(c, &Component::Update)) calls |= kCallsUpdate;
    if (Overrides(c, &Component::LateUpdate)) calls |= kCallsLateUpdate;
    if (Overrides(c, &Component::FixedUpdate)) calls |= kCallsFixedUpdate;
    return calls;
}
}  // namespace

Engine::Engine()
    : persistent_(std::make_unique<Scene>("DontDestroyOnLoad", -1)),
      random_(1u),
      sequences_(std::make_unique<SequenceScheduler>()),
      timedCalls_(std::make_unique<TimedCalls>()) {
    // Live from the start, so an object instantiated while no scene is active is woken at once.
    persistent_->SetLive(true);
    previous_ = g_current;
    g_current = this;
}

// Components are ended first, while the schedulers that EndComponent uses and the scenes still
// exist. g_current is put back last, so an OnDestroy still finds this engine.
Engine::~Engine() {
    for (Scene* s : {staging_.get(), active_.get(), persistent_.get()}) {
        if (!s) continue;
        for (size_t i = 0; i < s->roots().size(); ++i) TearDown(*s->roots()[i]);
    }
    staging_.reset();
    active_.reset();
    persistent_.reset();
    sequences_.reset();
    g_current = previous_;
}

Engine& Engine::Current() { return *g_current; }
Engine* Engine::CurrentOrNull() { return g_current; }

// --- scenes ---------------------------------------------------------------------------------

void Engine::RegisterScene(std::string name, int buildIndex, std::function<void(Scene&)> builder) {
    // Registering a name again replaces the earlier entry. Build indices are not checked for
    // duplicates; a lookup by index gives the first match.
    std::erase_if(registry_, [&](const SceneInfo& s) { return s.name == name; });
    registry_.push_back({std::move(name), buildIndex, std::move(builder)});
}

// The result points into registry_ and must not be kept across a RegisterScene.
const SceneInfo* Engine::FindScene(std::string_view name) const {
    for (const auto& s : registry_)
        if (s.name == name) return &s;
    return nullptr;
}

const SceneInfo* Engine::FindScene(int buildIndex) const {
    for (const auto& s : registry_)
        if (s.buildIndex == buildIndex) return &s;
    return nullptr;
}

bool Engine::RequestLoad(std::string_view name) {
    if (!FindScene(name)) {
        Log::Error(
            "SCENE: Scene '" + Printable(name) +
            "' couldn't be loaded because it is not registered; staying in the current scene");
        return false;
    }
    // Only the name is noted, and ProcessSceneLoad acts on it later in the frame. A second request
    // before then replaces the first.
    pendingLoad_ = std::string(name);
    return true;
}

bool Engine::RequestLoad(int buildIndex) {
    const SceneInfo* info = FindScene(buildIndex);
    if (!info) {
        Log::Error("SCENE: no scene has build index " + std::to_string(buildIndex) +
                   "; staying in the current scene");
        return false;
    }
    // Kept by name, so both kinds of request end in the same lookup.
    pendingLoad_ = info->name;
    return true;
}

std::shared_ptr<AsyncOperation> Engine::RequestLoadAsync(std::string_view name) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName = std::string(name);
    if (!FindScene(name)) {
        Log::Error(
            "SCENE: Scene '" + Printable(name) +
            "' couldn't be loaded because it is not registered; staying in the current scene");
        op->done_ = true;  // nothing will happen; callers waiting on it are not left hanging
        return op;
    }
    asyncLoad_ = op;
    return op;
}

// Skips the queue: the old scene is torn down and freed before this returns, so a caller must hold
// no plain pointers into it.
bool Engine::LoadNow(std::string_view name) {
    const SceneInfo* info = FindScene(name);
    if (!info) {
        Log::Error("SCENE: Scene '" + Printable(name) +
                   "' couldn't be loaded because it is not registered");
        return false;
    }
    ReplaceActiveScene(BuildScene(*info));
    return true;
}

Scene& Engine::CreateEmptyScene(std::string name) {
    auto s = std::make_unique<Scene>(std::move(name), -1);
    // Set before the scene is activated, so physics is in place when the first Awake runs.
    if (physicsFactory_) s->SetPhysics(physicsFactory_(*s));
    ReplaceActiveScene(std::move(s));
    return *active_;
}

std::unique_ptr<Scene> Engine::BuildScene(const SceneInfo& info) {
    auto s = std::make_unique<Scene>(info.name, info.buildIndex);
    if (physicsFactory_) s->SetPhysics(physicsFactory_(*s));
    // The builder runs with the scene not yet live, so every object it makes gets its scene
    // values before any Awake.
    if (info.builder) info.builder(*s);
    return s;
}

// Callers build `next` beforehand, so the new scene is made while the old one still stands. The
// old objects get their OnDisable and OnDestroy before any of them is freed, and active_ is set
// before the new ones wake, so an Awake sees the new scene as the active one.
void Engine::ReplaceActiveScene(std::unique_ptr<Scene> next) {
    if (active_) {
        for (size_t i = 0; i < active_->roots().size(); ++i) TearDown(*active_->roots()[i]);
        active_->SetLive(false);
        active_.reset();
    }
    // The old scene's components have just left null slots; dropping them here lets the new ones
    // start from a dense list.
    CompactBehaviours();
    active_ = std::move(next);
    ActivateScene(*active_);
}

void Engine::ActivateScene(Scene& scene) {
    scene.SetLive(true);
    // A root can leave the list while it wakes (an Awake that marks it to survive loads), so
    // walk a copy.
    std::vector<Ref<SceneObject>> roots;
    roots.reserve(scene.roots().size());
    for (const auto& r : scene.roots()) roots.emplace_back(r.get());
    // A root destroyed by an earlier root's Awake leaves an empty Ref and is skipped.
    for (auto& r : roots)
        if (SceneObject* obj = r.get()) Awaken(*obj);
}

// Scenes own only roots, so asking this for a child moves its whole tree.
void Engine::DontDestroyOnLoad(SceneObject& obj) {
    SceneObject* root = &obj;
    while (root->parent()) root = root->parent();
    root->dontDestroyOnLoad = true;
    Scene* from = root->scene();
    // A root without a scene only gets the flag; one already in the persistent scene has nowhere
    // to move.
    if (!from || from == persistent_.get()) return;
    std::unique_ptr<SceneObject> moved = from->DetachRoot(root);
    if (moved) persistent_->AdoptRoot(std::move(moved));
}

// An asynchronous load takes three calls: the first only reports 0.1, the second builds the scene
// into staging_ and reports 0.9, the third swaps it in and reports 1. A plain request is handled
// after it, so when both fall in one frame the plain one ends up active.
void Engine::ProcessSceneLoad() {
    if (asyncLoad_) {
        AsyncOperation& op = *asyncLoad_;
        if (op.stage_ == 0) {
            op.stage_ = 1;
            op.progress_ = 0.1f;
        } else if (op.stage_ == 1) {
            staging_ = BuildScene(*FindScene(op.sceneName));
            op.stage_ = 2;
            op.progress_ = 0.9f;
        } else {
            // `op` refers into the shared object, which `keep` holds alive. asyncLoad_ is cleared
            // before the swap so that a request made by a waking object is not wiped out.
            auto keep = asyncLoad_;
            asyncLoad_.reset();
            ReplaceActiveScene(std::move(staging_));
            op.progress_ = 1.0f;
            op.done_ = true;
        }
    }
    if (!pendingLoad_.empty()) {
        // Taken out before the load, so a request made by an Awake of the new scene stays for the
        // next frame.
        std::string name = std::move(pendingLoad_);
        pendingLoad_.clear();
        if (const SceneInfo* info = FindScene(name)) ReplaceActiveScene(BuildScene(*info));
    }
}

// --- objects --------------------------------------------------------------------------------

SceneObject& Engine::Instantiate(const ObjectTemplate& tmpl, Vec3 position, Quat rotation,
                                 SceneObject* parent) {
    // Built, placed and adopted in that order before Awaken, so Awake already finds the parts and
    // the position.
    auto root = std::make_unique<SceneObject>(tmpl.name + "(Clone)");
    if (tmpl.build) {
        tmpl.build(*root);
        // Kept so that the live object can be copied later; the copying Instantiate runs this
        // builder again.
        root->setSourceBuilder(std::make_shared<const SceneObject::Builder>(tmpl.build));
    }
    root->transform().setLocalPosition(position);
    root->transform().setLocalRotation(rotation);
    SceneObject& ref = *root;
    if (parent) {
        parent->AdoptChild(std::move(root));
        // Position and rotation are meant in world space. The local values set above would be
        // taken relative to the parent, so they are set again after adoption.
        ref.transform().setPosition(position);
        ref.transform().setRotation(rotation);
    } else {
        // Without an active scene the object goes to the persistent one.
        Scene* target = active_ ? active_.get() : persistent_.get();
        target->AdoptRoot(std::move(root));
        if (target->isLive()) Awaken(ref);
    }
    return ref;
}

namespace {

// Part by part, as long as the copy's parts line up with the original's (same names in the same
// order); components pair up in order where their types agree.
void CopyParts(const SceneObject& from, SceneObject& to) {
    to.setName(from.name());
    to.setTag(from.tag());
    to.setLayer(from.layer());
    to.transform().setLocalPosition(from.transform().localPosition());
    to.transform().setLocalRotation(from.transform().localRotation());
    to.transform().setLocalScale(from.transform().localScale());
    const auto& a = from.components();
    // One flag per component the template built, so each is paired at most once: of two components
    // of the same type, the first original takes the first and the second takes the second.
    std::vector<bool> claimed(to.components().size(), false);
    std::vector<std::unique_ptr<Component>> added;
    for (const auto& original : a) {
        if (original->life().pendingDestroy) continue;
        Component* twin = nullptr;
        const auto& b = to.components();
        for (size_t k = 0; k < b.size() && !twin; ++k)
            if (!claimed[k] && typeid(*b[k]) == typeid(*original)) {
                claimed[k] = true;
                twin = b[k].get();
            }
        // No twin means the component was added after the template ran. It comes along only if
        // CloneForCopy gives something.
        if (twin) twin->CopyStateFrom(*original);
        else if (auto clone = original->CloneForCopy()) added.push_back(std::move(clone));
    }
    // Adopted after the loop, as new entries in to.components() would lie beyond the end of
    // `claimed`.
    for (auto& c : added) to.AdoptComponent(std::move(c));
    const auto& ca = from.children();
    const auto& cb = to.children();
    // Where names differ at the same place, that child and everything below it keep what the
    // template gave them.
    for (size_t k = 0; k < ca.size() && k < cb.size(); ++k)
        if (ca[k]->name() == cb[k]->name()) CopyParts(*ca[k], *cb[k]);
    if (!from.activeSelf()) to.SetActive(false);
}

// Destroy marks a component at once, and OnComponentAdded passes over marked ones. Run before the
// copy wakes, this keeps the left-out components from ever getting Awake; they are removed at the
// next FlushDestroyed.
void LeaveOut(SceneObject& obj, const std::function<bool(const Component&)>& leaveOut,
              Engine& engine) {
    for (const auto& c : obj.components())
        if (leaveOut(*c)) engine.Destroy(c.get());
    for (const auto& child : obj.children()) LeaveOut(*child, leaveOut, engine);
}

}  // namespace

SceneObject* Engine::Instantiate(const SceneObject& original, Vec3 position, Quat rotation,
                                 const std::function<bool(const Component&)>& leaveOut) {
    // The copy is a fresh build from the same template with the original's state laid over it, all
    // before adoption, so Awake sees the copied state.
    const auto& builder = original.sourceBuilder();
    if (!builder || !*builder) {
        Log::Error("SCENE: " + original.name() +
                   " was not made from a template and cannot be copied");
        return nullptr;
    }
    auto root = std::make_unique<SceneObject>(original.name() + "(Clone)");
    (*builder)(*root);
    root->setSourceBuilder(builder);
    CopyParts(original, *root);
    if (leaveOut) LeaveOut(*root, leaveOut, *this);
    // CopyParts gave the copy the original's bare name, so the suffix is added again.
    root->setName(original.name() + "(Clone)");
    root->transform().setLocalPosition(position);
    root->transform().setLocalRotation(rotation);
    SceneObject& ref = *root;
    Scene* target = active_ ? active_.get() : persistent_.get();
    target->AdoptRoot(std::move(root));
    if (target->isLive()) Awaken(ref);
    return &ref;
}

// Returning on a marked object keeps it from being queued twice.
void Engine::Destroy(SceneObject* obj, float delay) {
    if (!obj || obj->pendingDestroy()) return;
    if (delay > 0.0f) {
        // The Ref is empty if the object has gone by the time the call comes, and Destroy then
        // does nothing. The delay runs on game time, so it stretches with a slower time scale.
        Ref<SceneObject> target(obj);
        timedCalls_->Schedule(
            nullptr, "", [this, target] { Destroy(target.get()); }, time_.time + delay, -1);
        return;
    }
    // The mark stops callbacks that check it right away; the object itself stays until
    // FlushDestroyed.
    obj->MarkPendingDestroy();
    destroyQueue_.emplace_back(obj);
}

void Engine::Destroy(Component* c) {
    if (!c || c->life().pendingDestroy) return;
    c->life().pendingDestroy = true;
    componentDestroyQueue_.emplace_back(c);
}

// Callbacks run while the object is still attached, so an OnDestroy can reach its parent and
// scene. Detaching then hands over ownership, and the reset frees the whole subtree.
void Engine::DestroyImmediate(SceneObject* obj) {
    if (!obj) return;
    TearDown(*obj);
    std::unique_ptr<SceneObject> owned;
    if (obj->parent()) owned = obj->parent()->DetachChild(obj);
    else if (obj->scene()) owned = obj->scene()->DetachRoot(obj);
    owned.reset();
}

// A parent's components end before its children's. Sizes are read anew on each turn, as callbacks
// may change the lists, and the `destroyed` test lets a tree be walked twice without a second
// OnDestroy.
void Engine::TearDown(SceneObject& obj) {
    obj.MarkPendingDestroy();
    for (size_t i = 0; i < obj.components().size(); ++i) {
        Component& c = *obj.components()[i];
        if (c.life().destroyed) continue;
        EndComponent(c);
        c.Kill();
    }
    for (size_t i = 0; i < obj.children().size(); ++i) TearDown(*obj.children()[i]);
}

// Disable, stop its sequences and timed calls, OnDestroy, and leave the behaviour list.
void Engine::EndComponent(Component& c) {
    DeliverDisable(c);
    sequences_->StopAll(c);
    timedCalls_->Cancel(&c, nullptr);
    // A component that never woke gets no OnDestroy.
    if (c.life().awoken) c.OnDestroy();
    c.life().destroyed = true;
    // The index starts as the largest size_t, so a component that was never registered fails this
    // test.
    if (c.life().registryIndex < behaviours_.size()) {
        behaviours_[c.life().registryIndex] = nullptr;
        ++deadBehaviours_;
    }
    // The entry is nulled and not erased, because RunPendingStarts may be walking this list by
    // index.
    if (c.life().awoken && !c.life().started) {
        auto it = std::find(unstarted_.begin(), unstarted_.end(), &c);
        if (it != unstarted_.end()) {
            *it = nullptr;
            unstartedStale_ = true;
        }
    }
}

void Engine::FlushDestroyed() {
    // Repeats until both queues are empty, since an OnDestroy may destroy more. Each queue is
    // moved out first, so additions do not disturb the loop over it.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        auto objects = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& ref : objects)
            if (SceneObject* o = ref.get()) DestroyImmediate(o);
        auto comps = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (auto& ref : comps) {
            Component* c = ref.get();
            // It may have ended already along with its object in the loop above.
            if (!c || c->life().destroyed) continue;
            EndComponent(*c);
            c->gameObject().RemoveDeadComponents();
        }
    }
    // Compacts only when more than 64 slots and over half of all are dead: 100 dead of 150
    // qualifies, 100 of 300 does not. In Tick this comes after the last frame loop, so no loop's
    // indices shift under it.
    if (deadBehaviours_ > 64 && deadBehaviours_ * 2 > behaviours_.size()) CompactBehaviours();
}

// Closes the gaps in place and keeps the order: A, null, C becomes A, C, and C's index goes from 2
// to 1. `kept` never passes i, so nothing unread is overwritten.
void Engine::CompactBehaviours() {
    if (deadBehaviours_ == 0) return;
    size_t kept = 0;
    for (size_t i = 0; i < behaviours_.size(); ++i) {
        Component* c = behaviours_[i];
        if (!c) continue;
        behaviours_[kept] = c;
        callbacks_[kept] = callbacks_[i];
        c->life().registryIndex = kept++;
    }
    behaviours_.resize(kept);
    callbacks_.resize(kept);
    deadBehaviours_ = 0;
    // These lists hold slot numbers, which have just changed, so they are filled again from
    // callbacks_.
    for (auto& list : callers_) list.clear();
    for (size_t i = 0; i < kept; ++i)
        for (int list = 0; list < 3; ++list)
            if (callbacks_[i] & (1u << list)) callers_[list].push_back(uint32_t(i));
}

// A behaviour added while the loop runs has its first call in the next frame, as its index lies
// past the list's end as the loop found it.
template <class Call>
void Engine::ForEachCaller(int list, Call&& call) {
    const size_t m = callers_[list].size();
    // Slots are looked up at the moment of the call, so a behaviour that an earlier one ended or
    // disabled in this same loop is passed over.
    for (size_t k = 0; k < m; ++k) {
        Component* c = behaviours_[callers_[list][k]];
        if (c && Runs(*c)) call(*c);
    }
}

// The active scene goes first; a match in the persistent scene counts only when it has none.
SceneObject* Engine::Find(std::string_view path) const {
    if (active_)
        if (SceneObject* o = active_->Find(path)) return o;
    return persistent_->Find(path);
}

SceneObject* Engine::FindWithTag(std::string_view tag) const {
    if (active_)
        if (SceneObject* o = active_->FindWithTag(tag)) return o;
    return persistent_->FindWithTag(tag);
}

// --- lifecycle ------------------------------------------------------------------------------

void Engine::Awaken(SceneObject& obj) {
    // An inactive object is left asleep with its whole subtree. Components wake before those of
    // the children, and ones added by an Awake are reached too; a repeated visit does no harm, as
    // OnComponentAdded checks what was already delivered.
    if (!obj.activeInHierarchy() || obj.pendingDestroy()) return;
    for (size_t i = 0; i < obj.components().size(); ++i) OnComponentAdded(*obj.components()[i]);
    for (size_t i = 0; i < obj.children().size(); ++i) Awaken(*obj.children()[i]);
}

// Handles the first waking and later ones alike: a component already awoken skips the block and
// can only get OnEnable.
void Engine::OnComponentAdded(Component& c) {
    auto& life = c.life();
    if (life.pendingDestroy || life.destroyed) return;
    if (!life.awoken) {
        life.awoken = true;
        // Registered before Awake runs, so components that Awake adds get later slots and start
        // later.
        life.registryIndex = behaviours_.size();
        behaviours_.push_back(&c);
        // A type overriding Update and LateUpdate has mask 3; if FrameCalls answers 1, then 3 & 1
        // = 1 and it joins only the update list.
        callbacks_.push_back(CallbacksOf(c) & c.FrameCalls());
        for (int list = 0; list < 3; ++list)
            if (callbacks_.back() & (1u << list))
                callers_[list].push_back(uint32_t(life.registryIndex));
        unstarted_.push_back(&c);
        startsPending_ = true;
        c.Awake();
    }
    // Checked after Awake, so a component that disables itself there gets no OnEnable.
    if (c.isActiveAndEnabled()) DeliverEnable(c);
}

// The flag is set before the callback, so a nested enable is not delivered twice and a component
// switching itself off in OnEnable still gets its OnDisable.
void Engine::DeliverEnable(Component& c) {
    if (c.life().enabledCalled) return;
    c.life().enabledCalled = true;
    if (!c.life().started) startsPending_ = true;
    c.OnEnable();
}

// Does nothing without an earlier OnEnable, so the two callbacks come in pairs.
void Engine::DeliverDisable(Component& c) {
    if (!c.life().enabledCalled) return;
    c.life().enabledCalled = false;
    c.OnDisable();
}

// Ended components keep null slots until compaction, so those are taken off.
size_t Engine::liveBehaviourCount() const { return behaviours_.size() - deadBehaviours_; }

// --- frame ----------------------------------------------------------------------------------

void Engine::AddFrameHook(FramePhase phase, std::function<void()> hook) {
    (phase == FramePhase::Input ? inputHooks_ : drawHooks_).push_back(std::move(hook));
}

void Engine::RunPendingStarts() {
    // New components join the end of the list, so ones made by a Start are started too. The
    // list keeps the behaviours' order, so starts come in the order a walk over every behaviour
    // would give them. A component can only become able to start by being added, enabled or
    // activated, and each of those says so; without one of them this pass would start nothing.
    // One enabled during the pass, behind the point reached, waits for the next pass as before.
    if (!startsPending_) return;
    // Cleared before the walk, so an enable that happens during a Start asks for another pass.
    startsPending_ = false;
    for (size_t i = 0; i < unstarted_.size(); ++i) {
        Component* c = unstarted_[i];
        // Components not active yet stay in the list for a later pass.
        if (!c || c->life().started || !c->isActiveAndEnabled()) continue;
        // Set before the call, so the component counts as started even while its Start is running.
        c->life().started = true;
        unstartedStale_ = true;
        c->Start();
    }
    // Entries are removed only after the walk, as erasing during it would shift the ones still to
    // come.
    if (unstartedStale_) {
        std::erase_if(unstarted_, [](const Component* c) { return !c || c->life().started; });
        unstartedStale_ = false;
    }
}

void Engine::FixedSteps() {
    // Scaled frame time is saved up and spent in steps of 0.02 s; the rest carries over. A 0.05 s
    // frame at scale 1, with nothing saved, gives two steps and leaves 0.01.
    time_.fixedAccumulator += double(time_.unscaledDeltaTime) * time_.timeScale;
    int steps = 0;
    // The small tolerance keeps rounding from putting off a step that is due.
    while (time_.fixedAccumulator >= Time::kFixedDeltaTime - 1e-7) {
        // After ten steps, 0.2 s of game time, the remainder is thrown away: a 0.5 s frame would
        // need 25 steps, so about 0.3 s is lost to the fixed clock.
        if (++steps > kMaxFixedStepsPerFrame) {
            time_.fixedAccumulator = 0.0;
            break;
        }
        // While this is set, Time::deltaTime and Time::time answer with the fixed step and the
        // fixed clock.
        time_.inFixedStep = true;
        // Run in every step, so a new component has its Start before its first FixedUpdate.
        RunPendingStarts();
        ForEachCaller(kFixedUpdateList, [](Component& c) { c.FixedUpdate(); });
        if (active_ && active_->physics()) active_->physics()->Step(Time::kFixedDeltaTime);
        if (persistent_->physics()) persistent_->physics()->Step(Time::kFixedDeltaTime);
        time_.inFixedStep = false;
        time_.fixedAccumulator -= Time::kFixedDeltaTime;
        time_.fixedTime += Time::kFixedDeltaTime;
    }
}

// One frame, in this order:
//   input → fixed steps (FixedUpdate, physics step, trigger and collision callbacks, 0.02 s of
//   game time each) → Start of new components → Update → waiting sequences and timed calls
//   (not while the time scale is 0) → LateUpdate → deferred destruction → pending scene load →
//   draw.
void Engine::Tick(float unscaledDeltaTime) {
    // A negative frame time counts as 0, so the clocks never run backwards.
    const float dt = std::max(0.0f, unscaledDeltaTime);
    time_.unscaledDeltaTime = dt;
    time_.deltaTime = dt * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += dt;
    ++time_.frameCount;

    for (auto& h : inputHooks_) h();
    FixedSteps();
    RunPendingStarts();
    ForEachCaller(kUpdateList, [](Component& c) { c.Update(); });
    if (time_.timeScale > 0.0f) {
        sequences_->Resume(time_.time, time_.frameCount);
        timedCalls_->Run(time_.time);
    }
    ForEachCaller(kLateUpdateList, [](Component& c) { c.LateUpdate(); });
    FlushDestroyed();
    // Comes after destruction and before drawing, so the draw hooks already see the new scene,
    // whose components have had Awake but get their Start in the next frame.
    ProcessSceneLoad();
    for (auto& h : drawHooks_) h();
}

// --- facades --------------------------------------------------------------------------------

std::string SceneManager::ActiveSceneName() {
    Scene* s = Engine::Current().activeScene();
    return s ? s->name() : std::string();
}

// -1 stands for no active scene, and is also the index of a scene made by CreateEmptyScene.
int SceneManager::ActiveSceneBuildIndex() {
    Scene* s = Engine::Current().activeScene();
    return s ? s->buildIndex() : -1;
}

namespace {
// Without an engine a separate generator with the same starting seed of 1 serves, so its draws do
// not advance an engine's sequence.
std::mt19937& Generator() {
    static std::mt19937 fallback(1u);
    Engine* e = Engine::CurrentOrNull();
    return e ? e->random() : fallback;
}
}  // namespace

void Random::InitState(uint32_t seed) { Generator().seed(seed); }

// The generator gives 0 to 4294967295, so both 0 and 1 can come out.
float Random::value() { return float(double(Generator()()) / 4294967295.0); }

float Random::Range(float min, float max) { return min + (max - min) * value(); }

// max itself is never returned. An empty or reversed range gives min without a draw, so the
// sequence does not advance.
int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Worked out in 64 bits, as the span of two ints can exceed an int. The draw is then scaled by
    // multiply and shift: for Range(0, 10) a draw of 2147483648 gives 5, and the largest draw
    // gives 9.
    const uint64_t span = uint64_t(int64_t(max) - int64_t(min));
    return int(int64_t(min) + int64_t((uint64_t(Generator()()) * span) >> 32));
}

float Time::deltaTime() {
    Engine* e = Engine::CurrentOrNull();
    if (!e) return 0.0f;
    return e->time().inFixedStep ? kFixedDeltaTime : e->time().deltaTime;
}
float Time::unscaledDeltaTime() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->time().unscaledDeltaTime : 0.0f;
}
float Time::timeScale() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->time().timeScale : 1.0f;
}
// Negative scales become 0, which pauses the game. The frame's deltaTime is already worked out and
// changes only at the next Tick.
void Time::setTimeScale(float scale) {
    if (Engine* e = Engine::CurrentOrNull()) e->time().timeScale = std::max(0.0f, scale);
}
// Two clocks: the fixed one moves by whole steps and can lag behind the frame clock, so times
// taken inside and outside a fixed step should not be mixed.
double Time::time() {
    Engine* e = Engine::CurrentOrNull();
    if (!e) return 0.0;
    return e->time().inFixedStep ? e->time().fixedTime : e->time().time;
}
double Time::unscaledTime() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->time().unscaledTime : 0.0;
}
int64_t Time::frameCount() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->time().frameCount : 0;
}
bool Time::inFixedStep() {
    Engine* e = Engine::CurrentOrNull();
    return e && e->time().inFixedStep;
}

}  // namespace engine
