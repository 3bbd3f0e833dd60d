/*
 * Checks how anchors, pivot, size and offset become a rectangle, first through the plain
 * LayoutRect function and then through RectTransform components on a canvas. Coordinates start at
 * the bottom left with y going up. A rectangle is resolved against its parent's rectangle, and the
 * canvas at the root gets its own size from the screen size divided by a scale factor. The screen
 * size is static on Canvas, so it is shared by all canvases and the tests set it before reading
 * any rectangle that depends on it.
 */
#include <gtest/gtest.h>

#include <limits>

#include "UiFixture.h"
#include "platform/runtime/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

using namespace engine::ui;
using engine::SceneObject;
using engine::Vec2;

namespace {

// One row of the rule's table. Anchors are fractions of the parent, pivot is a fraction of the
// element itself, and sizeDelta is added to the span between the anchors. Rows are filled by
// position, so the order of these fields must not change.
struct LayoutCase {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    Rect expected;
};

// The plain TEST below has a different suite name because GoogleTest does not let TEST and TEST_F
// share one.
class RectLayout : public uitest::UiFixture {};

}  // namespace

TEST(RectLayoutRule, AnchorsPivotSizeAndOffset) {
    const Rect parent{0, 0, 1280, 720};
    // Take "stretched middle": the anchors span x 320 to 960 and y 180 to 540, so the size is 640
    // x 360. The pivot goes to the top-left anchor point plus the offset, (325, 535), and with the
    // pivot at the top edge y is 535 - 360 = 175.
    const LayoutCase cases[] = {
        {"pinned at the centre",
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {200, 100},
         {0, 0},
         {540, 310, 200, 100}},
        {"bottom-left corner, pivot at its own corner",
         {0, 0},
         {0, 0},
         {0, 0},
         {100, 50},
         {10, 20},
         {10, 20, 100, 50}},
        {"top-right corner, inset",
         {1, 1},
         {1, 1},
         {1, 1},
         {100, 50},
         {-10, -10},
         {1170, 660, 100, 50}},
        {"stretched with margins",
         {0, 0},
         {1, 1},
         {.5f, .5f},
         {-40, -20},
         {0, 0},
         {20, 10, 1240, 700}},
        {"bottom bar", {0, 0}, {1, 0}, {.5f, 0}, {0, 80}, {0, 0}, {0, 0, 1280, 80}},
        {"stretched middle, pivot top-left, offset",
         {.25f, .25f},
         {.75f, .75f},
         {0, 1},
         {0, 0},
         {5, -5},
         {325, 175, 640, 360}},
        {"pivot moves the rectangle, not the anchor",
         {.5f, .5f},
         {.5f, .5f},
         {1, 0},
         {200, 100},
         {0, 0},
         {440, 360, 200, 100}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            LayoutRect(parent, c.anchorMin, c.anchorMax, c.pivot, c.sizeDelta, c.anchoredPosition),
            c.expected)
            << c.what;
}

TEST_F(RectLayout, NestedElementsFollowTheirParents) {
    auto& canvas = MakeCanvas("Canvas");
    auto& panel = MakeElement(canvas, "Panel", {.5f, .5f}, {400, 300});
    auto& corner = panel.CreateChild("Corner");
    auto& crt = corner.AddComponent<RectTransform>();
    crt.Pin({0, 1}, {50, 50}, {10, -10});
    crt.pivot = {0, 1};
    auto& inner = corner.CreateChild("Inner");
    auto& irt = inner.AddComponent<RectTransform>();
    irt.Stretch();
    irt.sizeDelta = {-10, -10};

    EXPECT_EQ(panel.GetComponent<RectTransform>()->canvasRect(), (Rect{440, 210, 400, 300}));
    // The panel's top-left is (440, 510). The offset moves the pivot to (450, 500), and the 50
    // units of height hang below it.
    EXPECT_EQ(crt.canvasRect(), (Rect{450, 450, 50, 50}));
    // A sizeDelta of -10 on a stretched element takes 5 from each side.
    EXPECT_EQ(irt.canvasRect(), (Rect{455, 455, 40, 40}));

    // Moving the panel carries the whole subtree.
    panel.GetComponent<RectTransform>()->anchoredPosition = {-100, 50};
    // Read straight after the write with no tick between, so a change to an ancestor must be
    // visible at once.
    EXPECT_EQ(irt.canvasRect(), (Rect{355, 505, 40, 40}));
}

TEST_F(RectLayout, ParentWithoutRectStandsForTheCanvas) {
    auto& canvas = MakeCanvas("Canvas");
    auto& group = canvas.CreateChild("PlainGroup");  // no RectTransform
    auto& bar = MakeElement(group, "Bar", {.5f, 0}, {300, 40}, {0, 20});
    // The group is skipped and 1280 x 720 is used: x = 640 - 150 = 490, and y = 20 - 20 = 0.
    EXPECT_EQ(bar.GetComponent<RectTransform>()->canvasRect(), (Rect{490, 0, 300, 40}));
}

TEST_F(RectLayout, CanvasScalesWithTheScreen) {
    auto& canvasObj = MakeCanvas("Canvas");
    auto& canvas = *canvasObj.GetComponent<Canvas>();
    // The offset is half the size inward from the corner, which makes the button touch both edges.
    auto& button =
        MakeElement(canvasObj, "Button", {1, 0}, {200, 100}, {-100, 50});  // bottom-right

    struct ScreenCase {
        Vec2 screen;
        float match;
        float factor;
    };
    // At 2560 x 720 the width ratio is 2 and the height ratio 1. Halfway in log scale is the
    // square root of 2, not the plain average of 1.5.
    const ScreenCase cases[] = {
        {{1280, 720}, 0.5f, 1.0f},
        {{1920, 1080}, 0.5f, 1.5f},     // same aspect: any match gives the same factor
        {{2560, 720}, 0.0f, 2.0f},      // width matched
        {{2560, 720}, 1.0f, 1.0f},      // height matched
        {{2560, 720}, 0.5f, 1.41421f},  // halfway in log scale
    };
    for (const auto& c : cases) {
        Canvas::SetScreenSize(c.screen);
        canvas.matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas.scaleFactor(), c.factor, 1e-4)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
        const Rect r = canvas.rect();
        // The tolerance is wider than for the factor because the table holds 1.41421 rounded,
        // which shifts a width of 1810 by about 0.005.
        EXPECT_NEAR(r.width, c.screen.x / c.factor, 0.05f);
        EXPECT_NEAR(r.height, c.screen.y / c.factor, 0.05f);
        // Pinned to the bottom-right corner in canvas units, whatever the screen.
        const Rect b = button.GetComponent<RectTransform>()->canvasRect();
        EXPECT_NEAR(b.x + b.width, r.width, 0.05f);
        EXPECT_NEAR(b.y, 0.0f, 0.05f);
    }

    Canvas::SetScreenSize({1920, 1080});
    canvas.matchWidthOrHeight = 0.5f;
    const Vec2 centre =
        canvas.CanvasToScreen(button.GetComponent<RectTransform>()->canvasRect().center());
    EXPECT_NEAR(centre.x, (1280 - 100) * 1.5f, 0.01f);
    EXPECT_NEAR(centre.y, 50 * 1.5f, 0.01f);

    canvas.scaleMode = CanvasScaleMode::ConstantPixelSize;
    canvas.constantScaleFactor = 2.0f;
    EXPECT_EQ(canvas.rect(), (Rect{0, 0, 960, 540}));

    // Expand: the smaller ratio, so the canvas holds the whole reference rectangle.
    canvas.scaleMode = CanvasScaleMode::Expand;
    // For 800 x 600 the ratios are 0.625 and 0.833; taking 0.625 gives a canvas of 1280 x 960,
    // while 0.833 would leave it only 960 wide.
    for (const auto& [screen, factor] :
         {std::pair{Vec2(800, 600), 0.625f}, std::pair{Vec2(2560, 1080), 1.5f},
          std::pair{Vec2(1920, 1080), 1.5f}}) {
        Canvas::SetScreenSize(screen);
        EXPECT_NEAR(canvas.scaleFactor(), factor, 1e-5) << screen.x << "x" << screen.y;
        EXPECT_GE(canvas.rect().width, 1280.0f - 0.01f);
        EXPECT_GE(canvas.rect().height, 720.0f - 0.01f);
    }
}

TEST_F(RectLayout, BadScreenSizesAndScalesAreRefused) {
    auto& canvas = *MakeCanvas("Canvas").GetComponent<Canvas>();
    engine::LogCapture cap;
    // One bad side refuses the whole size, so the good side is not taken over either.
    Canvas::SetScreenSize({0, 720});
    Canvas::SetScreenSize({1280, std::numeric_limits<float>::quiet_NaN()});
    EXPECT_EQ(Canvas::ScreenSize(), Vec2(1280, 720));
    EXPECT_TRUE(cap.Contains("UI: screen size 0 x 720 ignored, keeping 1280 x 720"));
    EXPECT_TRUE(cap.Contains("UI: screen size 1280 x nan ignored, keeping 1280 x 720"));

    // A zero reference has no usable ratio, so the factor falls back to 1, as it does for a
    // negative constant scale below.
    canvas.referenceResolution = {0, 0};
    EXPECT_EQ(canvas.scaleFactor(), 1.0f);
    canvas.scaleMode = CanvasScaleMode::ConstantPixelSize;
    canvas.constantScaleFactor = -3.0f;
    EXPECT_EQ(canvas.scaleFactor(), 1.0f);
}

TEST_F(RectLayout, SetSizeKeepsStretchedAnchors) {
    auto& canvas = MakeCanvas("Canvas");
    auto& strip = canvas.CreateChild("Strip");
    auto& rt = strip.AddComponent<RectTransform>();
    rt.anchorMin = {0, 0.5f};
    rt.anchorMax = {1, 0.5f};
    rt.SetSize({1000, 60});
    // SetSize has to allow for the span between the anchors: 1000 over a span of 1280 means a
    // sizeDelta of -280, centred at x = 140. Vertically the anchors meet, so 60 is used as it is.
    EXPECT_EQ(rt.canvasRect(), (Rect{140, 330, 1000, 60}));
    EXPECT_EQ(rt.anchorMax, Vec2(1, 0.5f));
}
