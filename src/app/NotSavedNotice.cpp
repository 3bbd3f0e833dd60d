/*
 * Puts a warning band on a canvas in the persistent scene when the installed store does not save.
 * It asks once, at the call, so the store has to be installed first.
 */
#include "app/NotSavedNotice.h"

#include "platform/runtime/Engine.h"
#include "platform/runtime/SceneObject.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace app {

using namespace engine;

namespace {
constexpr int kSortOrder = 19000;  // over every screen, under the controls help
}

SceneObject* NotSavedNotice::ShowIfNotSaving(Engine& engine) {
    // Nothing remembers an earlier band: each call in a run that does not save builds another, so
    // one call per run is enough.
    if (Prefs::Saves()) return nullptr;
    SceneObject& root = engine.persistentScene().CreateObject("NotSavedNotice");
    root.AddComponent<ui::RectTransform>().Stretch();
    root.AddComponent<ui::Canvas>().sortOrder = kSortOrder;
    root.AddComponent<ui::CanvasGroup>().blocksRaycasts = false;

    SceneObject& band = root.CreateChild("Band");
    // Centred 15 above the bottom edge and 26 high, the band spans 2 to 28.
    band.AddComponent<ui::RectTransform>().Pin({0.5f, 0}, {420, 26}, {0, 15});
    auto& bg = band.AddComponent<ui::Image>("rounded");
    bg.color = ui::Color{0.35f, 0.05f, 0.05f, 0.8f};
    bg.raycastTarget = false;
    SceneObject& line = band.CreateChild("Text");
    line.AddComponent<ui::RectTransform>().Stretch();
    auto& text = line.AddComponent<ui::Text>(kText);
    text.fontSize = 18;
    text.color = ui::Color{1.0f, 0.9f, 0.85f, 1.0f};
    text.alignment = ui::TextAnchor::MiddleCenter;
    text.wrap = false;
    text.raycastTarget = false;
    return &root;
}

}  // namespace app
