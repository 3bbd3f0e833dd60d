#pragma once
// Settings for a whole subtree: opacity (fades), whether its controls take input, and whether it
// takes pointer hits at all. Groups nest: alphas multiply, and any group that says no wins.
#include "platform/runtime/Component.h"

namespace engine::ui {

class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;

    // Product of the alphas of the enabled groups at and above obj, clamped to 0..1.
    static float AlphaFor(const SceneObject& obj);
    // False when an enabled group at or above obj is not interactable.
    static bool AllowsInteraction(const SceneObject& obj);
    // False when an enabled group at or above obj does not block raycasts.
    static bool AllowsRaycasts(const SceneObject& obj);
};

}  // namespace engine::ui
