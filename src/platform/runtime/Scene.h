#pragma once
// A loaded scene: its root objects, its name and build index, and its physics world.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/SceneObject.h"

namespace engine {

// The seam through which a scene's physics world is stepped in each fixed step.
class ScenePhysics {
public:
    virtual ~ScenePhysics() = default;
    // Advances the world by dt and delivers trigger and collision callbacks.
    virtual void Step(float dt) = 0;
};

class Scene {
public:
    Scene(std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    // A scene is live once activated; objects added to a live scene are awakened at once.
    bool isLive() const { return live_; }

    SceneObject& CreateObject(std::string name);
    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
    // Finds an object by "Root/child/grandchild" path (a root name alone finds the root).
    SceneObject* Find(std::string_view path) const;
    SceneObject* FindWithTag(std::string_view tag) const;
    std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& r : roots_) r->GetComponentsInChildren(out, includeInactive);
        return out;
    }
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& r : roots_)
            if (auto* t = r->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }

    ScenePhysics* physics() const { return physics_.get(); }
    void SetPhysics(std::unique_ptr<ScenePhysics> p) { physics_ = std::move(p); }

    // Engine internals.
    void AdoptRoot(std::unique_ptr<SceneObject> obj);
    std::unique_ptr<SceneObject> DetachRoot(SceneObject* obj);
    void SetLive(bool live) { live_ = live; }

private:
    std::string name_;
    int buildIndex_;
    bool live_ = false;
    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::unique_ptr<ScenePhysics> physics_;
};

}  // namespace engine
