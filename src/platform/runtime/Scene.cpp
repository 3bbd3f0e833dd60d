/*
 * Owns the root objects and finds objects by path or tag. Roots enter through AdoptRoot, which
 * stamps the whole subtree with this scene, and leave through DetachRoot, which hands ownership to
 * the caller. Neither refreshes active flags nor awakens anything; SceneObject::SetParent does
 * both after moving an object to the root.
 */
#include "platform/runtime/Scene.h"

#include <algorithm>

namespace engine {

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() {
    roots_.clear();  // objects first: their bodies leave the physics world before it goes
    physics_.reset();
}

SceneObject& Scene::CreateObject(std::string name) {
    auto obj = std::make_unique<SceneObject>(std::move(name));
    SceneObject& ref = *obj;
    AdoptRoot(std::move(obj));
    return ref;
}

void Scene::AdoptRoot(std::unique_ptr<SceneObject> obj) {
    obj->AttachToScene(this);
    roots_.push_back(std::move(obj));
}

std::unique_ptr<SceneObject> Scene::DetachRoot(SceneObject* obj) {
    auto it = std::find_if(roots_.begin(), roots_.end(),
                           [&](const std::unique_ptr<SceneObject>& r) { return r.get() == obj; });
    if (it == roots_.end()) return nullptr;
    std::unique_ptr<SceneObject> out = std::move(*it);
    roots_.erase(it);
    return out;
}

// Roots may share a name: if one lacks the rest of the path, the search goes on to the next.
// "A/B/C" matches root "A" and passes "B/C" down.
SceneObject* Scene::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view root = path.substr(0, slash);
    for (const auto& r : roots_) {
        if (r->name() != root || r->pendingDestroy()) continue;
        if (slash == std::string_view::npos) return r.get();
        if (SceneObject* found = r->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

namespace {
// Depth first, parents before children. An inactive or pending object hides its whole subtree.
// With firstOnly, out must start empty, since any entry stops the walk.
void CollectTag(SceneObject& o, std::string_view tag, std::vector<SceneObject*>& out,
                bool firstOnly) {
    if (!o.activeInHierarchy() || o.pendingDestroy()) return;
    if (o.CompareTag(tag)) {
        out.push_back(&o);
        if (firstOnly) return;
    }
    for (const auto& c : o.children()) {
        CollectTag(*c, tag, out, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}
}  // namespace

SceneObject* Scene::FindWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (const auto& r : roots_) {
        CollectTag(*r, tag, out, true);
        if (!out.empty()) return out.front();
    }
    return nullptr;
}

std::vector<SceneObject*> Scene::FindAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (const auto& r : roots_) CollectTag(*r, tag, out, false);
    return out;
}

}  // namespace engine
