/*
 * Checks which element a screen point reaches, and that hits follow the order in which canvases
 * and their children are drawn. UiRaycast reports both the element under the point and the control
 * that receives the hit, while UiHitTest gives just a usable control or null. The tests build
 * small canvases, change one switch at a time and ask again at the same point. Pointer presses and
 * the final draw colour are checked on the same kind of tree.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiHitTest.h"
#include "platform/ui/UiPointer.h"

using namespace engine::ui;
using engine::SceneObject;
using engine::Vec2;

namespace {

class HitTest : public uitest::UiFixture {
protected:
    // Puts the Image and the Button on one object. Under the same parent, a button made later lies
    // above one made earlier, so the order of calls matters to the tests.
    Button& MakeButton(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 size) {
        auto& obj = MakeElement(parent, name, anchor, size);
        obj.AddComponent<Image>();
        return obj.AddComponent<Button>();
    }
    // Turns null into "(none)". A bare point and a covered button look alike here, so tests that
    // must tell them apart call UiRaycast as well.
    static std::string NameAt(Vec2 p) {
        Selectable* s = UiHitTest(p);
        return s ? s->gameObject().name() : "(none)";
    }
};

}  // namespace

TEST_F(HitTest, TopmostInteractableAcrossCanvasesAndSiblings) {
    auto& hud = MakeCanvas("Hud", 0);
    auto& menu = MakeCanvas("Menu", 10);
    MakeButton(hud, "HudBack", {.5f, .5f}, {1280, 720});  // the whole screen
    MakeButton(menu, "Pause", {.5f, .5f}, {200, 200});
    MakeButton(menu, "PauseIcon", {.5f, .5f}, {50, 50});  // later sibling: on top of Pause

    // Around the centre, Pause spans x 540 to 740 and PauseIcon 615 to 665, so x = 700 is on Pause
    // alone and (50, 50) is on neither.
    const Vec2 centre{640, 360}, nearCentre{700, 360}, corner{50, 50};
    EXPECT_EQ(NameAt(centre), "PauseIcon");
    EXPECT_EQ(NameAt(nearCentre), "Pause");
    EXPECT_EQ(NameAt(corner), "HudBack");

    // Sort order, not creation order, decides which canvas is on top.
    menu.GetComponent<Canvas>()->sortOrder = -1;
    // At -1 the menu sorts below the HUD's 0, and the full-screen HudBack then covers both menu
    // buttons.
    EXPECT_EQ(NameAt(centre), "HudBack");
    menu.GetComponent<Canvas>()->sortOrder = 10;

    // A hidden canvas takes no hits.
    menu.SetActive(false);
    EXPECT_EQ(NameAt(centre), "HudBack");
}

TEST_F(HitTest, CoveringElementsBlockAndPassThroughAsConfigured) {
    auto& canvas = MakeCanvas("Canvas");
    auto& buy = MakeButton(canvas, "Buy", {.5f, .5f}, {200, 80});
    auto& prompt = MakeFullScreen(canvas, "Prompt");  // a modal sheet above the button
    auto& sheet = prompt.AddComponent<Image>();
    const Vec2 p{640, 360};

    EXPECT_EQ(NameAt(p), "(none)") << "the sheet covers the button";
    // The sheet has no control of its own, yet the raycast still names it as the element that
    // stopped the point.
    EXPECT_EQ(UiRaycast(p).element, &prompt);

    // Both image switches are put back before the next one is tried, so each is shown to open the
    // sheet by itself.
    sheet.raycastTarget = false;
    EXPECT_EQ(NameAt(p), "Buy");
    sheet.raycastTarget = true;
    sheet.setEnabled(false);
    EXPECT_EQ(NameAt(p), "Buy");
    sheet.setEnabled(true);
    prompt.AddComponent<CanvasGroup>().blocksRaycasts = false;
    EXPECT_EQ(NameAt(p), "Buy");
    prompt.SetActive(false);
    EXPECT_EQ(NameAt(p), "Buy");

    // A non-interactable button on top still covers; UiHitTest reports nothing usable there.
    buy.interactable = false;
    EXPECT_EQ(NameAt(p), "(none)");
    // The receiver is still filled in for a button that cannot be used, so callers of UiRaycast
    // must check interactable themselves.
    EXPECT_EQ(UiRaycast(p).receiver, &buy);
}

TEST_F(HitTest, LabelInsideAButtonHitsTheButton) {
    auto& canvas = MakeCanvas("Canvas");
    auto& start = MakeButton(canvas, "Start", {.5f, .5f}, {300, 100});
    auto& label = MakeFullScreen(start.gameObject(), "Label");
    label.AddComponent<Text>("START");  // raycast target by default
    int clicks = 0;
    start.onClick.AddListener([&] { ++clicks; });

    const UiHit hit = UiRaycast({640, 360});
    EXPECT_EQ(hit.element, &label);
    EXPECT_EQ(hit.receiver, &start);

    UiPointer pointer;
    pointer.Down({640, 360});
    // Press and release differ by 5 and 2 pixels but both lie on the button, which spans x 490 to
    // 790 and y 310 to 410, so this is a click.
    pointer.Up({645, 362});
    EXPECT_EQ(clicks, 1);
    // Released away from the button: no click.
    pointer.Down({640, 360});
    pointer.Up({20, 20});
    EXPECT_EQ(clicks, 1);
    // Pressed elsewhere and released on it: no click either.
    pointer.Down({20, 20});
    pointer.Up({640, 360});
    EXPECT_EQ(clicks, 1);
}

TEST_F(HitTest, PointsAreScreenPixelsOnAScaledCanvas) {
    // The screen is 1.5 times the 1280 x 720 canvas, so points are divided by 1.5 before the test.
    // Read as canvas units, x = 1900 would miss the button, whose right edge is at 1330.
    Canvas::SetScreenSize({1920, 1080});
    auto& canvas = MakeCanvas("Canvas");
    MakeButton(canvas, "Corner", {1, 1}, {100, 100});  // canvas x 1230..1330 clipped to 1280
    EXPECT_EQ(NameAt({1900, 1060}), "Corner");         // canvas (1266.7, 706.7)
    EXPECT_EQ(NameAt({1800, 1000}), "(none)");         // canvas (1200, 666.7)
}

TEST_F(HitTest, DrawOrderIsWhatTheHitsUse) {
    auto& top = MakeCanvas("Top", 5);
    auto& base = MakeCanvas("Base", 0);
    auto& panel = MakeFullScreen(base, "Panel");
    MakeFullScreen(panel, "Hidden").SetActive(false);
    auto& popup = MakeFullScreen(panel, "Popup");
    // With its own sorting the pop-up leaves Base's layer, and its order of 9 puts it above Top at
    // 5 although it is nested inside Base at 0.
    popup.AddComponent<Canvas>().overrideSorting = true;
    popup.GetComponent<Canvas>()->sortOrder = 9;
    MakeFullScreen(popup, "PopupItem");
    MakeFullScreen(base, "Footer");
    MakeFullScreen(top, "Badge");

    std::vector<std::string> layers;
    for (Canvas* c : UiCanvasesInOrder()) layers.push_back(c->gameObject().name());
    // Back to front by sort order 0, 5, 9; Top was created first, so creation order would give
    // another list.
    EXPECT_EQ(layers, (std::vector<std::string>{"Base", "Top", "Popup"}));

    std::vector<std::string> drawn;
    ForEachInDrawOrder(*base.GetComponent<Canvas>(),
                       [&](SceneObject& o) { drawn.push_back(o.name()); });
    EXPECT_EQ(drawn, (std::vector<std::string>{"Base", "Panel", "Footer"}))
        << "the pop-up draws as its own layer";

    // A nested canvas without its own sorting is part of its parent's layer.
    popup.GetComponent<Canvas>()->overrideSorting = false;
    drawn.clear();
    ForEachInDrawOrder(*base.GetComponent<Canvas>(),
                       [&](SceneObject& o) { drawn.push_back(o.name()); });
    // A parent comes before its children and a whole subtree before the next sibling, so PopupItem
    // precedes Footer. The inactive Hidden is left out.
    EXPECT_EQ(drawn, (std::vector<std::string>{"Base", "Panel", "Popup", "PopupItem", "Footer"}));
}

TEST_F(HitTest, DrawColourCombinesTintAndFades) {
    auto& canvas = MakeCanvas("Canvas");
    auto& button = MakeButton(canvas, "Play", {.5f, .5f}, {200, 80});
    auto& image = *button.gameObject().GetComponent<Image>();
    button.targetGraphic = &image;
    image.color = {1, 0.5f, 0, 1};
    // The group sits on the canvas, two levels above the tint's source, so the fade has to be
    // inherited by the image.
    canvas.AddComponent<CanvasGroup>().alpha = 0.5f;

    button.interactable = false;
    const engine::Vec4 c = image.DrawColor();
    // Each channel is colour times tint, and alpha also takes the group's fade: red is 1 x tint,
    // green 0.5 x tint, alpha 1 x tint x 0.5.
    EXPECT_FLOAT_EQ(c.r, button.tints.disabled.r);
    EXPECT_FLOAT_EQ(c.g, 0.5f * button.tints.disabled.g);
    EXPECT_FLOAT_EQ(c.a, button.tints.disabled.a * 0.5f);
    EXPECT_TRUE(image.IsVisible());
    canvas.GetComponent<CanvasGroup>()->alpha = 0.0f;
    EXPECT_FALSE(image.IsVisible());
}
