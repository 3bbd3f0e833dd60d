/*
 * Builds the controls sheet on first use and afterwards only switches it on and off. Listen ties
 * the help key to Toggle, which goes through SetShown; that calls Build when the shared slot is
 * empty. The canvas lives in the persistent scene, and its texts come from Rows.
 */
#include "app/HelpOverlay.h"

#include "platform/input/InputListeners.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace app {

using namespace engine;

namespace {

constexpr int kSortOrder = 20000;  // over every screen; pop-up lists (30000) stay on top

// The one canvas all the static methods share. The reference empties when its object goes, so
// shown then answers false and the next SetShown(true) builds anew.
Ref<SceneObject>& Slot() {
    static Ref<SceneObject> canvas;
    return canvas;
}

ui::Text& Cell(SceneObject& parent, const std::string& name, const std::string& text, float x,
               float y, float w, int size, ui::Color color,
               ui::FontStyle style = ui::FontStyle::Normal) {
    SceneObject& o = parent.CreateChild(name);
    // x is the cell's left edge while Pin places its centre, hence the half width: x 40 and width
    // 260 put the centre at 170. Cells with the same x therefore line up whatever their width.
    o.AddComponent<ui::RectTransform>().Pin({0, 1}, {w, 34}, {x + w * 0.5f, y});
    auto& t = o.AddComponent<ui::Text>(text);
    t.fontSize = size;
    t.color = color;
    t.fontStyle = style;
    t.alignment = ui::TextAnchor::MiddleLeft;
    t.wrap = false;
    t.raycastTarget = false;
    return t;
}

SceneObject& Build(Engine& engine) {
    SceneObject& root = engine.persistentScene().CreateObject("HelpOverlay");
    root.AddComponent<ui::RectTransform>().Stretch();
    root.AddComponent<ui::Canvas>().sortOrder = kSortOrder;
    // Keeps the full-screen canvas from swallowing clicks meant for the screens below.
    root.AddComponent<ui::CanvasGroup>().blocksRaycasts = false;

    SceneObject& sheet = root.CreateChild("Sheet");
    sheet.AddComponent<ui::RectTransform>().Pin({0.5f, 0.5f}, {860, 520}, {0, 0});
    auto& bg = sheet.AddComponent<ui::Image>("rounded");
    bg.color = ui::Color{0.05f, 0.06f, 0.09f, 0.88f};
    bg.raycastTarget = false;

    const ui::Color title{1.0f, 0.82f, 0.2f, 1.0f};
    const ui::Color head{0.6f, 0.75f, 1.0f, 1.0f};
    const ui::Color body{0.95f, 0.95f, 0.95f, 1.0f};
    Cell(sheet, "Title", "Controls", 40, -40, 500, 32, title, ui::FontStyle::Bold);
    Cell(sheet, "Close", "F1 closes", 640, -40, 180, 20, head);
    Cell(sheet, "HeadAction", "Action", 40, -92, 260, 22, head, ui::FontStyle::Bold);
    Cell(sheet, "HeadKeyboard", "Keyboard", 300, -92, 260, 22, head, ui::FontStyle::Bold);
    Cell(sheet, "HeadController", "Controller", 560, -92, 270, 22, head, ui::FontStyle::Bold);
    // y runs downwards from the sheet's top edge. Nine rows 36 apart end at -418, inside the 520
    // high sheet; two more would still fit.
    float y = -130;
    int k = 0;
    for (const HelpOverlay::Row& r : HelpOverlay::Rows()) {
        const std::string n = std::to_string(++k);
        Cell(sheet, "Action" + n, r.action, 40, y, 260, 22, body);
        Cell(sheet, "Keyboard" + n, r.keyboard, 300, y, 260, 22, body);
        Cell(sheet, "Controller" + n, r.controller, 560, y, 270, 22, body);
        y -= 36;
    }
    // Left hidden, so that building and showing stay separate; SetShown activates it right after.
    root.SetActive(false);
    return root;
}

}  // namespace

const std::vector<HelpOverlay::Row>& HelpOverlay::Rows() {
    static const std::vector<Row> rows = {
        {"Steer", "\u2190 \u2192  or  A D", "Left stick"},
        {"Throttle", "\u2191  or  W", "Right trigger"},
        {"Brake / reverse", "\u2193  or  S", "Left trigger"},
        {"Nitrous", "Left Shift", "X"},
        {"Handbrake", "Space", "B"},
        {"Pause / back", "Escape", "Back or Start"},
        {"Point and click", "Mouse", "Right stick, A"},
        {"Fullscreen", "F11", ""},
        {"This help", "F1", ""},
    };
    return rows;
}

SceneObject* HelpOverlay::canvas() { return Slot().get(); }

bool HelpOverlay::shown() {
    const SceneObject* c = Slot().get();
    return c && c->activeSelf();
}

void HelpOverlay::SetShown(bool show) {
    if (!Slot()) {
        // Hiding a sheet that was never built must not build it.
        if (!show) return;
        Engine* e = Engine::CurrentOrNull();
        // With no engine running the request is dropped, not remembered; a later call tries again.
        if (!e) return;
        Slot() = &Build(*e);
    }
    Slot()->SetActive(show);
}

void HelpOverlay::Toggle() { SetShown(!shown()); }

void HelpOverlay::Listen() {
    // Replaces whatever handler the help key had. The lambda captures nothing, so it can outlive
    // the caller.
    InputListeners::Installed().helpKey = [] { HelpOverlay::Toggle(); };
}

}  // namespace app
