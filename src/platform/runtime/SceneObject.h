#pragma once
// A scene object: name, tag, layer, active flag, place in the hierarchy, transform and the
// components it owns. Its scene owns it when it is a root; otherwise its parent does.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Transform.h"

namespace engine {

class Scene;

class SceneObject : public Lifetime {
public:
    explicit SceneObject(std::string name);
    ~SceneObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void setLayer(int layer);
    // Counts layer changes of all objects, so caches keyed on layers can tell they are stale.
    static uint64_t layerChanges();

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene* scene() const { return scene_; }
    SceneObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
    size_t childCount() const { return children_.size(); }
    SceneObject* child(size_t i) const {
        return i < children_.size() ? children_[i].get() : nullptr;
    }

    // Makes a new child object (awakened at once when the scene is running).
    SceneObject& CreateChild(std::string name);
    // Moves this object under another parent (nullptr: to the root of its scene), keeping its
    // world placement when asked.
    void SetParent(SceneObject* newParent, bool keepWorld = true);

    // Finds a descendant by "child/grandchild" path.
    SceneObject* Find(std::string_view path) const;
    // Path from the scene root, "Canvas/Panel/Button".
    std::string Path() const;

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        AdoptComponent(std::move(c));
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (c->life().pendingDestroy) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (const auto& ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (const auto& c : components_)
            if (!c->life().pendingDestroy)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (const auto& ch : children_) ch->GetComponentsInChildren(out, includeInactive);
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    bool pendingDestroy() const { return pendingDestroy_; }

    // Engine internals.
    void AdoptComponent(std::unique_ptr<Component> c);
    void AttachToScene(Scene* scene);
    void MarkPendingDestroy();
    std::unique_ptr<SceneObject> DetachChild(SceneObject* child);
    void AdoptChild(std::unique_ptr<SceneObject> child);
    void RemoveDeadComponents();
    void RefreshActiveInHierarchy(bool parentActive);
    bool dontDestroyOnLoad = false;

    // The template builder this object was made from (set on the root by Instantiate); a copy
    // of the live object is built from it.
    using Builder = std::function<void(SceneObject&)>;
    const std::shared_ptr<const Builder>& sourceBuilder() const { return sourceBuilder_; }
    void setSourceBuilder(std::shared_ptr<const Builder> b) { sourceBuilder_ = std::move(b); }

private:
    std::shared_ptr<const Builder> sourceBuilder_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool pendingDestroy_ = false;
    Transform transform_;
    Scene* scene_ = nullptr;
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
