#pragma once
// What from.GetComponentInParent<T>() (ParentLookup) or from.GetComponent<T>() (OwnLookup) finds,
// remembered between frames. The search tries a dynamic_cast on every component of every object
// it passes, which per racer and frame adds up; the answer can only change when one of those
// objects gains or loses a component, the way up itself changes, or the component found is being
// destroyed. Each of those is noticed by comparing what was seen (objects, parents, component
// counts, the last component of each object) and the search runs again; otherwise the
// remembered answer is returned.
#include <cstddef>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/SceneObject.h"

namespace Kestrix {

template <class T, bool UpTheParents>
class ComponentLookup {
public:
    T* Get(const engine::SceneObject& from) {
        if (!Unchanged(from)) Search(from);
        return found_;
    }

private:
    // One object on the way up as the last search saw it.
    struct Step {
        const engine::SceneObject* object = nullptr;
        engine::Ref<engine::SceneObject> alive;  // an address can be reused after destruction
        const engine::SceneObject* parent = nullptr;
        size_t components = 0;
        engine::Ref<engine::Component> last;  // a swap keeps the count but not the last one
        const engine::Component* lastRaw = nullptr;
    };

    bool Unchanged(const engine::SceneObject& from) const {
        if (steps_.empty() || steps_.front().object != &from) return false;
        if (found_ && (foundAlive_.get() != found_ || found_->life().pendingDestroy)) return false;
        for (const Step& s : steps_) {
            const engine::SceneObject* o = s.alive.get();
            if (o != s.object || (UpTheParents && o->parent() != s.parent)) return false;
            const auto& list = o->components();
            if (list.size() != s.components) return false;
            if (s.components > 0 && (s.last.get() != s.lastRaw || list.back().get() != s.lastRaw))
                return false;
        }
        return true;
    }

    void Search(const engine::SceneObject& from) {
        steps_.clear();
        found_ = nullptr;
        foundAlive_.reset();
        for (const engine::SceneObject* o = &from; o; o = o->parent()) {
            Step s;
            s.object = o;
            s.alive = engine::Ref<engine::SceneObject>(const_cast<engine::SceneObject*>(o));
            s.parent = o->parent();
            s.components = o->components().size();
            if (s.components > 0) {
                s.lastRaw = o->components().back().get();
                s.last = engine::Ref<engine::Component>(const_cast<engine::Component*>(s.lastRaw));
            }
            steps_.push_back(std::move(s));
            if (T* t = o->template GetComponent<T>()) {
                found_ = t;
                foundAlive_ = engine::Ref<T>(t);
                return;
            }
            if (!UpTheParents) return;
        }
    }

    std::vector<Step> steps_;
    T* found_ = nullptr;
    engine::Ref<T> foundAlive_;
};

template <class T>
using ParentLookup = ComponentLookup<T, true>;
template <class T>
using OwnLookup = ComponentLookup<T, false>;

}  // namespace Kestrix
