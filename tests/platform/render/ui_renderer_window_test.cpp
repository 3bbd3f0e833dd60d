// The UI drawn for real (GL 3.3 core into an offscreen framebuffer, read back): texts land in
// their label's box, controls show their state, gauges fill by their amount, and the race HUD
// is drawn at the two screen sizes the game is played at.
#include <gtest/gtest.h>

#include "UiGlFixture.h"
#include "platform/render/UiSprites.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiPointer.h"

using namespace engine;
namespace eui = engine::ui;

namespace {

// Has to match the colour Render clears to when none is given, or blank pixels would count as ink.
const uint8_t kBg[3] = {26, 77, 51};  // the fixture's clear colour

// Builds small canvases in an empty scene at 1280x720, where one canvas unit is one pixel. The
// boxes in the tests can therefore be worked out by hand: a 240 x 60 element pinned to the centre
// covers x 520 to 760 and y 330 to 390.
class UiDrawTest : public uigl::UiGlFixture {
protected:
    // The screen size is static and may still hold what an earlier test set.
    UiDrawTest() { eui::Canvas::SetScreenSize({1280, 720}); }

    // The root rectangle is stretched over the screen, so the anchors of its children are
    // fractions of the whole picture.
    SceneObject& Canvas() {
        SceneObject& c = scene.CreateObject("Canvas");
        c.AddComponent<eui::Canvas>();
        c.AddComponent<eui::RectTransform>().Stretch();
        return c;
    }
    // The anchor is a fraction of the parent measured from its lower left corner, and pos shifts
    // the element's centre from there in units. Anchor {0, 1} with pos {160, -40} puts the centre
    // at (160, 680) on a 720-high canvas.
    static SceneObject& Element(SceneObject& parent, const std::string& name, Vec2 anchor,
                                Vec2 size, Vec2 pos = {0, 0}) {
        SceneObject& o = parent.CreateChild(name);
        o.AddComponent<eui::RectTransform>().Pin(anchor, size, pos);
        return o;
    }
    static eui::Text& Label(SceneObject& parent, const std::string& text, Vec2 anchor, Vec2 size,
                            Vec2 pos = {0, 0}, int fontSize = 32) {
        auto& t = Element(parent, "Label", anchor, size, pos).AddComponent<eui::Text>(text);
        t.fontSize = fontSize;
        t.color = eui::colors::White;
        t.alignment = eui::TextAnchor::MiddleCenter;
        return t;
    }

    // Members are initialised in order of declaration, so the engine has to stand before the scene
    // it creates.
    engine::Engine engine;
    engine::Scene& scene = engine.CreateEmptyScene("UiDraw");
};

TEST_F(UiDrawTest, TextIsDrawnInsideItsLabelAndNowhereElse) {
    SceneObject& canvas = Canvas();
    Label(canvas, "Pos 1/3", {0.25f, 0.5f}, {300, 60});
    const uigl::Pixels p = Render(1280, 720);
    Keep(p, "label");
    // Box: centre (320, 360), 300 x 60 at 1280x720 (scale 1).
    const int inside = p.CountDiffering(170, 330, 470, 390, kBg);
    EXPECT_GT(inside, 400);           // strokes of seven characters at 32 units
    EXPECT_LT(inside, 300 * 60 / 2);  // text, not a filled box
    // The whole picture's ink less the box's ink is the ink outside, and not one pixel of that is
    // allowed.
    EXPECT_EQ(p.CountDiffering(0, 0, 1280, 720, kBg) - inside, 0);
    // "Pos 1/3" has six visible characters, so the bound holds whether or not the space is counted
    // as a glyph.
    EXPECT_GT(renderer.glyphsDrawn(), 5u);
}

TEST_F(UiDrawTest, LayoutScalesWithTheScreen) {
    SceneObject& canvas = Canvas();
    // The centre is (160, 680) at 720 and (240, 1020) at 1080. There the box grows to 450 x 90 and
    // spans y 975 to 1065, well clear of the lower half.
    Label(canvas, "LAP 2/3", {0, 1}, {300, 60}, {160, -40});
    const uigl::Pixels small = Render(1280, 720);
    const uigl::Pixels large = Render(1920, 1080);
    Keep(large, "label-1080");
    const int a = small.CountDiffering(0, 0, 1280, 720, kBg);
    const int b = large.CountDiffering(0, 0, 1920, 1080, kBg);
    // Scale 1.5 in both directions: 2.25 times the inked pixels, give or take anti-aliasing.
    EXPECT_NEAR(double(b) / double(a), 2.25, 0.35);
    // Still pinned to the top-left corner: nothing drawn in the lower half.
    EXPECT_EQ(large.CountDiffering(0, 0, 1920, 540, kBg), 0);
}

TEST_F(UiDrawTest, TooLongTextStaysInsideItsBox) {
    SceneObject& canvas = Canvas();
    auto& t = Label(canvas, "An opponent with a really very long name indeed", {0.5f, 0.5f},
                    {200, 40}, {0, 0}, 30);
    // With wrapping off the line cannot break to fit, so the renderer has to keep it inside the
    // 200 units some other way. The test accepts any way that leaves enough ink inside and none
    // outside.
    t.wrap = false;
    const uigl::Pixels p = Render(1280, 720);
    const int inside = p.CountDiffering(540, 340, 740, 380, kBg);
    EXPECT_GT(inside, 200);
    EXPECT_EQ(p.CountDiffering(0, 0, 1280, 720, kBg) - inside, 0);
}

// Takes one picture for each state, driving the first three through a real pointer, and compares
// them pair by pair. The order matters: each picture is drawn before the next pointer step changes
// the button.
TEST_F(UiDrawTest, AButtonLooksDifferentNormalHoveredPressedAndDisabled) {
    SceneObject& canvas = Canvas();
    SceneObject& obj = Element(canvas, "Button", {0.5f, 0.5f}, {240, 60});
    obj.AddComponent<eui::Image>().color = eui::Color{0.15f, 0.15f, 0.2f, 0.9f};
    auto& button = obj.AddComponent<eui::Button>();
    Label(obj, "START", {0.5f, 0.5f}, {240, 60});

    const int x0 = 520, y0 = 330, x1 = 760, y1 = 390;
    const uigl::Pixels normal = Render(1280, 720);
    eui::UiPointer pointer;
    pointer.Move({640, 360});
    const uigl::Pixels hovered = Render(1280, 720);
    pointer.Down({640, 360});
    ASSERT_TRUE(button.isPressed());
    const uigl::Pixels pressed = Render(1280, 720);
    pointer.Up({640, 360});
    // The pointer leaves the button before it is disabled, so the last picture shows the disabled
    // look without any hover.
    pointer.Move({10, 10});
    button.interactable = false;
    const uigl::Pixels disabled = Render(1280, 720);
    Keep(pressed, "button-pressed");

    // 240 x 60 = 14400 pixels, so a pair has to differ by more than 43200 in summed channel steps,
    // about 3 for each pixel. One stray pixel gives 765 at most.
    const long area = long(x1 - x0) * (y1 - y0);
    // Every state differs from every other by a visible amount (not a stray pixel).
    const uigl::Pixels* shots[] = {&normal, &hovered, &pressed, &disabled};
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            EXPECT_GT(shots[i]->Difference(*shots[j], x0 - 4, y0 - 4, x1 + 4, y1 + 4), area * 3)
                << "states " << i << " and " << j;
    // The caption is drawn in all of them (at half strength on the disabled one).
    const uint8_t light[3] = {180, 180, 180};
    for (const uigl::Pixels* s : shots) EXPECT_GT(s->CountNear(x0, y0, x1, y1, light, 70), 100);
}

// One gauge setting and what it should cover. The halves overlap, so left + right and bottom + top
// both come to twice the amount: at 0.3 that is 0.6 + 0.0 and 0.3 + 0.3. A new case can be checked
// against this.
struct FillCase {
    eui::FillMethod method;
    int origin;
    float amount;
    // Share of the box expected in each half: left, right, bottom, top.
    float left, right, bottom, top;
};

// Each FillCase runs as a test of its own, with a fresh engine and scene.
class FillTest : public UiDrawTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillTest, AFilledImageCoversItsShare) {
    const FillCase& fc = GetParam();
    SceneObject& canvas = Canvas();
    auto& img = Element(canvas, "Gauge", {0.5f, 0.5f}, {200, 200}).AddComponent<eui::Image>();
    img.color = eui::Color{1, 1, 1, 1};
    img.type = eui::ImageType::Filled;
    img.fillMethod = fc.method;
    img.fillOrigin = fc.origin;
    img.setFillAmount(fc.amount);
    const uigl::Pixels p = Render(1280, 720);
    const uint8_t white[3] = {255, 255, 255};
    // Pixels in one half of the 200 x 200 gauge, 100 x 200 = 20000; the upright and the level
    // halves have the same area, so one divisor serves all four.
    const float half = 100.0f * 200.0f;
    auto share = [&](int x0, int y0, int x1, int y1) {
        return float(p.CountNear(x0, y0, x1, y1, white, 8)) / half;
    };
    // The tolerance of 0.03 is 600 pixels of a half, which leaves room for softened edges.
    EXPECT_NEAR(share(540, 260, 640, 460), fc.left, 0.03f);
    EXPECT_NEAR(share(640, 260, 740, 460), fc.right, 0.03f);
    EXPECT_NEAR(share(540, 260, 740, 360), fc.bottom, 0.03f);
    EXPECT_NEAR(share(540, 360, 740, 460), fc.top, 0.03f);
    // Equal counts for the screen and the box mean that no white was drawn outside the gauge.
    EXPECT_EQ(p.CountNear(0, 0, 1280, 720, white, 8), p.CountNear(540, 260, 740, 460, white, 8));
}

// Horizontal fills start at the left for origin 0 and at the right for origin 1. At 0.75 from the
// right, 150 columns are filled: all 100 of the right half and 50 of the left, hence 0.5 and 1.0.
// Vertical at 0.25 fills the lowest 50 rows, half of the bottom half. The radial cases at 0 and 1
// pin the ends, where nothing and everything must be drawn.
INSTANTIATE_TEST_SUITE_P(
    Gauges, FillTest,
    ::testing::Values(FillCase{eui::FillMethod::Horizontal, 0, 0.3f, 0.6f, 0.0f, 0.3f, 0.3f},
                      FillCase{eui::FillMethod::Horizontal, 1, 0.75f, 0.5f, 1.0f, 0.75f, 0.75f},
                      FillCase{eui::FillMethod::Vertical, 0, 0.25f, 0.25f, 0.25f, 0.5f, 0.0f},
                      // Clockwise from the bottom: the first quarter is the lower-left quarter.
                      FillCase{eui::FillMethod::Radial360, 0, 0.25f, 0.5f, 0.0f, 0.5f, 0.0f},
                      FillCase{eui::FillMethod::Radial360, 0, 0.5f, 1.0f, 0.0f, 0.5f, 0.5f},
                      FillCase{eui::FillMethod::Radial360, 0, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
                      FillCase{eui::FillMethod::Radial360, 0, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f}));

TEST_F(UiDrawTest, AFocusedInputFieldShowsItsCaretAfterTheText) {
    SceneObject& canvas = Canvas();
    SceneObject& obj = Element(canvas, "Name", {0.5f, 0.5f}, {400, 60});
    obj.AddComponent<eui::Image>().color = eui::Color{0, 0, 0, 1};
    auto& field = obj.AddComponent<eui::InputField>();
    auto& text = Label(obj, "", {0.5f, 0.5f}, {380, 50});
    text.alignment = eui::TextAnchor::MiddleLeft;
    field.textComponent = &text;
    field.SetText("Ana");
    const uigl::Pixels unfocused = Render(1280, 720);
    ASSERT_TRUE(field.ActivateInputField());
    const uigl::Pixels focused = Render(1280, 720);
    Keep(focused, "input-focused");
    // Right of "Ana" (about 60 units wide at 32) there is a caret only while focused.
    const uint8_t black[3] = {0, 0, 0};
    // The text box is 380 wide about x 640, so it starts at 450. The strip begins 50 units into
    // it, near the end of the three letters, and is 70 x 40 pixels.
    const int x0 = 450 + 50, x1 = 450 + 120, y0 = 340, y1 = 380;
    // Counts what is not black. The strip may catch part of the last letter, so the unfocused
    // count is taken off and only what focus adds is left.
    const int before = (x1 - x0) * (y1 - y0) - unfocused.CountNear(x0, y0, x1, y1, black, 10);
    const int after = (x1 - x0) * (y1 - y0) - focused.CountNear(x0, y0, x1, y1, black, 10);
    EXPECT_GT(after - before, 40);
    field.DeactivateInputField();
}

// Lays the sprites out on a grid and checks each cell for ink, then the whole picture for strays.
// The last name is unknown on purpose: it has to leave visible ink like the others, although
// IsKnownSprite denies it.
TEST_F(UiDrawTest, EveryNamedSpriteDrawsInsideItsOwnBox) {
    const char* names[] = {"lamp",           "medal",
                           "wrong-way",      "turbo",
                           "arrow-left",     "arrow-right",
                           "arrow-up",       "arrow-down",
                           "steering-wheel", "checkmark",
                           "knob",           "coin",
                           "star",           "lock",
                           "pause",          "play",
                           "circle",         "ring",
                           "rounded",        "splash-logo",
                           "pointing-hand",  "bike-viper",
                           "avatar-3",       "rider-kai",
                           "level-2",        "never-heard-of-it"};
    SceneObject& canvas = Canvas();
    const int columns = 8;
    for (int i = 0; i < int(std::size(names)); ++i) {
        const int row = i / columns, column = i % columns;
        // Centres are 160 apart and boxes 120 wide, which leaves a gap of 40 where overflow would
        // show. The first box spans x 20 to 140 and the next starts at 180.
        const Vec2 pos{80.0f + 160.0f * float(column), 640.0f - 160.0f * float(row)};
        auto& img =
            Element(canvas, names[i], {0, 0}, {120, 120}, pos).AddComponent<eui::Image>(names[i]);
        img.color = eui::Color{0.9f, 0.7f, 0.2f, 1};
    }
    const uigl::Pixels p = Render(1280, 720);
    Keep(p, "sprites");
    int total = 0;
    for (int i = 0; i < int(std::size(names)); ++i) {
        // Repeats the layout sum above in whole pixels, so the spacing has to be changed in both
        // places.
        const int cx = 80 + 160 * (i % columns), cy = 640 - 160 * (i / columns);
        const int ink = p.CountDiffering(cx - 60, cy - 60, cx + 60, cy + 60, kBg);
        // At least a twelfth of the box, 1200 of 14400 pixels, low enough for thin shapes.
        EXPECT_GT(ink, 120 * 120 / 12) << names[i];
        total += ink;
    }
    EXPECT_EQ(p.CountDiffering(0, 0, 1280, 720, kBg), total);  // nothing outside the boxes
    EXPECT_TRUE(eui::IsKnownSprite("lamp"));
    EXPECT_FALSE(eui::IsKnownSprite("never-heard-of-it"));
}

// The same Image is drawn three times with only its sprite name changed, so a renderer that held
// on to the first shape would fail.
TEST_F(UiDrawTest, ASpriteRenamedAfterItWasDrawnShowsItsNewShape) {
    SceneObject& canvas = Canvas();
    auto& img = Element(canvas, "Icon", {0, 0}, {200, 200}, {640, 360})
                    .AddComponent<eui::Image>("checkmark");
    img.color = eui::Color{0.9f, 0.7f, 0.2f, 1};
    const int tick = Render(1280, 720).CountDiffering(540, 260, 740, 460, kBg);
    img.sprite = "PANEL";  // a filled rounded box, whatever the case
    const int panel = Render(1280, 720).CountDiffering(540, 260, 740, 460, kBg);
    // The panel may lose less than a tenth of its 40000 pixels, which allows for the rounded
    // corners.
    EXPECT_GT(panel, 200 * 200 * 9 / 10);
    EXPECT_LT(tick, panel / 2);
    img.sprite = "checkmark";
    // Going back to the first name has to give the very same count, so drawing must be repeatable
    // to the pixel.
    EXPECT_EQ(Render(1280, 720).CountDiffering(540, 260, 740, 460, kBg), tick);
}

// Mean x of the pixels near a colour, or -1 when there are none.
float MeanX(const uigl::Pixels& p, const uint8_t col[3], int tol) {
    // Averages the columns of matching pixels, which gives the horizontal centre of a symmetrical
    // shape such as a knob without knowing its size. The -1 for no match lies far from any
    // expected place, so a missing knob fails the comparison as well.
    double sum = 0;
    int n = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const uint8_t* q = p.At(x, y);
            if (std::abs(q[0] - col[0]) <= tol && std::abs(q[1] - col[1]) <= tol &&
                std::abs(q[2] - col[2]) <= tol) {
                sum += x;
                ++n;
            }
        }
    return n ? float(sum / n) : -1.0f;
}

TEST_F(UiDrawTest, ControlsShowTheirValues) {
    SceneObject& canvas = Canvas();
    // A slider with no visuals of its own gets a knob where its value is.
    auto& slider =
        Element(canvas, "Volume", {0.5f, 0.5f}, {400, 40}, {0, 200}).AddComponent<eui::Slider>();
    slider.SetValue(0.25f);
    const uint8_t white[3] = {255, 255, 255};
    const float low = MeanX(Render(1280, 720), white, 10);
    slider.SetValue(0.75f);
    const float high = MeanX(Render(1280, 720), white, 10);
    // The slider is 400 wide about x 640 and so runs from 440 to 840. A quarter of the way is 540
    // and three quarters is 740, that is 640 less or plus 100.
    EXPECT_NEAR(low, 640 - 100, 12);
    EXPECT_NEAR(high, 640 + 100, 12);
    slider.gameObject().SetActive(false);

    // A toggle with no check graphic draws its own check while on.
    auto& toggle = Element(canvas, "Sound", {0.5f, 0.5f}, {60, 60}).AddComponent<eui::Toggle>();
    const uint8_t green[3] = {77, 255, 102};
    // The area reaches 10 pixels past the 60 x 60 toggle on each side, and no green at all may
    // show in it while the toggle is off.
    EXPECT_EQ(Render(1280, 720).CountNear(600, 320, 680, 400, green, 40), 0);
    toggle.SetIsOn(true);
    EXPECT_GT(Render(1280, 720).CountNear(600, 320, 680, 400, green, 40), 200);
    // The toggle lies where the needle goes next and would be drawn in the same pixels.
    toggle.gameObject().SetActive(false);

    // A needle turned by its transform is drawn turned about its pivot.
    SceneObject& needle = Element(canvas, "Needle", {0.5f, 0.5f}, {200, 10});
    needle.AddComponent<eui::Image>().color = eui::colors::White;
    // Turned a quarter about its centre, the 200 x 10 needle covers x 635 to 645 and y 260 to 460,
    // 2000 pixels, of which more than 1500 have to be white. The second check looks where its left
    // end would lie unturned and stops at x 620, short of the upright needle.
    needle.transform().setLocalEulerAngles(Vec3(0, 0, 90));
    const uigl::Pixels turned = Render(1280, 720);
    EXPECT_GT(turned.CountNear(635, 260, 645, 460, white, 10), 1500);  // upright now
    EXPECT_EQ(turned.CountNear(540, 350, 620, 370, white, 10), 0);     // not across
}

TEST_F(UiDrawTest, AnOpenDropDownListIsDrawnOverEveryOtherCanvas) {
    SceneObject& canvas = Canvas();
    SceneObject& obj = Element(canvas, "Difficulty", {0.5f, 0.5f}, {300, 40}, {0, 100});
    obj.AddComponent<eui::Image>().color = eui::Color{0.2f, 0.2f, 0.25f, 1};
    auto& dd = obj.AddComponent<eui::Dropdown>();
    dd.AddOptions({"Easy", "Meduim", "Hard"});
    // A later canvas, higher in order, covering the place the list opens into.
    SceneObject& top = scene.CreateObject("Top");
    top.AddComponent<eui::Canvas>().sortOrder = 100;
    top.AddComponent<eui::RectTransform>().Stretch();
    // The sheet covers x 440 to 840 and y 220 to 420, while the drop-down's lower edge is at y
    // 440. All but the top 20 rows of the list's place are therefore under the sheet.
    Element(top, "Sheet", {0.5f, 0.5f}, {400, 200}, {0, -40}).AddComponent<eui::Image>().color =
        eui::Color{0.8f, 0.1f, 0.1f, 1};
    const uint8_t white[3] = {255, 255, 255};
    // Has to be 0, so that white found in this area later can only come from the open list.
    const int closed = Render(1280, 720).CountNear(490, 260, 790, 440, white, 10);
    dd.Show();
    ASSERT_TRUE(dd.isExpanded());
    const uigl::Pixels open = Render(1280, 720);
    Keep(open, "dropdown-open");
    EXPECT_EQ(closed, 0);
    // Only 20 rows of 300 pixels, 6000 in all, lie above the sheet. More than 18000 white pixels
    // can therefore be reached only if the list is drawn over it.
    EXPECT_GT(open.CountNear(490, 340, 790, 440, white, 10), 300 * 60);  // the list's items
}

}  // namespace
