/*
 * Keeps the object tree, its ownership and its active state in step. Each object caches
 * activeInHierarchy_, its own flag combined with its parent's, and changes flow down from
 * RefreshActiveInHierarchy. In a live scene those changes, and newly adopted children or
 * components, are reported to the engine. Moving an object passes its unique_ptr from the old
 * owner to the new one, so it has one owner throughout.
 */
#include "platform/runtime/SceneObject.h"

#include <algorithm>
#include <atomic>

#include "platform/runtime/Engine.h"
#include "platform/runtime/Scene.h"
#include "platform/runtime/SequenceScheduler.h"

namespace engine {

namespace {
// Objects of a scene loading in the background change layers on the loading thread.
std::atomic<uint64_t> g_layerChanges{0};
}  // namespace

SceneObject::SceneObject(std::string name) : name_(std::move(name)), transform_(*this, parent_) {}

void SceneObject::setLayer(int layer) {
    if (layer == layer_) return;
    layer_ = layer;
    // Relaxed order is enough for a bare change count; it does not publish the layer value itself
    // to other threads.
    g_layerChanges.fetch_add(1, std::memory_order_relaxed);
}

uint64_t SceneObject::layerChanges() { return g_layerChanges.load(std::memory_order_relaxed); }

SceneObject::~SceneObject() {
    // Children and components go first so that nothing outlives the object it hangs from.
    children_.clear();
    components_.clear();
}

namespace {
bool SceneIsLive(const Scene* s) { return s && s->isLive(); }
}  // namespace

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // A root counts as having an active parent. Under an inactive parent, switching on changes
    // only activeSelf_ and delivers nothing.
    RefreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

void SceneObject::RefreshActiveInHierarchy(bool parentActive) {
    const bool now = parentActive && activeSelf_;
    if (now != activeInHierarchy_) {
        // Set before the engine calls, so code they run reads the new state. The loops use indices
        // because a component or child added meanwhile could reallocate the vector and break
        // iterators.
        activeInHierarchy_ = now;
        if (SceneIsLive(scene_) && !pendingDestroy_) {
            Engine& e = Engine::Current();
            for (size_t i = 0; i < components_.size(); ++i) {
                Component& c = *components_[i];
                if (now) {
                    e.OnComponentAdded(c);
                } else {
                    e.DeliverDisable(c);
                    e.sequences().StopAll(c);  // deactivation ends an object's sequences
                }
            }
        }
    }
    for (size_t i = 0; i < children_.size(); ++i)
        children_[i]->RefreshActiveInHierarchy(activeInHierarchy_);
}

SceneObject& SceneObject::CreateChild(std::string name) {
    auto child = std::make_unique<SceneObject>(std::move(name));
    SceneObject& ref = *child;
    AdoptChild(std::move(child));
    return ref;
}

void SceneObject::AdoptChild(std::unique_ptr<SceneObject> child) {
    child->parent_ = this;
    // Parent and scene must be set before the refresh below, which reads scene_ to decide whether
    // to notify the engine.
    child->AttachToScene(scene_);
    SceneObject& ref = *child;
    children_.push_back(std::move(child));
    ref.RefreshActiveInHierarchy(activeInHierarchy_);  // delivers enable/disable on a change
    if (SceneIsLive(scene_) && ref.activeInHierarchy_) Engine::Current().Awaken(ref);
}

// Clears only the parent link. scene_ stays set, and SetParent needs it to move the object to the
// root list.
std::unique_ptr<SceneObject> SceneObject::DetachChild(SceneObject* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&](const std::unique_ptr<SceneObject>& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    std::unique_ptr<SceneObject> out = std::move(*it);
    children_.erase(it);
    out->parent_ = nullptr;
    return out;
}

void SceneObject::SetParent(SceneObject* newParent, bool keepWorld) {
    if (newParent == parent_) return;
    // The walk starts at newParent itself, so it also rejects parenting an object to itself. If A
    // holds B, moving A under B climbs from B to A and stops.
    for (SceneObject* p = newParent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // Read before detaching, because losing the parent changes what the local placement means in
    // the world. Scale is not restored.
    const Vec3 pos = transform_.position();
    const Quat rot = transform_.rotation();
    std::unique_ptr<SceneObject> self;
    if (parent_) self = parent_->DetachChild(this);
    else if (scene_) self = scene_->DetachRoot(this);
    // Without a parent or scene that owns it, there is no unique_ptr to move, so the object stays
    // as it was.
    if (!self) return;
    if (newParent) {
        newParent->AdoptChild(std::move(self));
    } else if (scene_) {
        Scene* s = scene_;
        s->AdoptRoot(std::move(self));
        // AdoptRoot does not update active flags, so an object leaving an inactive parent is
        // switched on here.
        RefreshActiveInHierarchy(true);
        if (SceneIsLive(s) && activeInHierarchy_) Engine::Current().Awaken(*this);
    }
    if (keepWorld) {
        transform_.setPosition(pos);
        transform_.setRotation(rot);
    }
}

// An empty path returns this object. Each step commits to the first child with a matching name,
// without trying later namesakes if the rest of the path fails.
SceneObject* SceneObject::Find(std::string_view path) const {
    const SceneObject* cur = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (const auto& c : cur->children_)
            if (c->name_ == part && !c->pendingDestroy_) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<SceneObject*>(cur);
}

std::string SceneObject::Path() const {
    std::string p = name_;
    for (const SceneObject* o = parent_; o; o = o->parent_) p.insert(0, 1, '/').insert(0, o->name_);
    return p;
}

void SceneObject::AdoptComponent(std::unique_ptr<Component> c) {
    c->Attach(this);
    Component& ref = *c;
    components_.push_back(std::move(c));
    if (SceneIsLive(scene_) && activeInHierarchy_ && !pendingDestroy_)
        Engine::Current().OnComponentAdded(ref);
}

void SceneObject::AttachToScene(Scene* scene) {
    scene_ = scene;
    for (auto& c : children_) c->AttachToScene(scene);
}

// Only marks the subtree: lookups skip it from now on, but the memory stays. RemoveDeadComponents
// frees components once their separate destroyed flag is set.
void SceneObject::MarkPendingDestroy() {
    pendingDestroy_ = true;
    for (auto& c : components_) c->life().pendingDestroy = true;
    for (auto& ch : children_) ch->MarkPendingDestroy();
}

void SceneObject::RemoveDeadComponents() {
    std::erase_if(components_,
                  [](const std::unique_ptr<Component>& c) { return c->life().destroyed; });
}

}  // namespace engine
