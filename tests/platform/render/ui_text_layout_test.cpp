// Text layout and gauge shapes without a GL context: best fit, wrapping, the shrink-then-cut
// rule that keeps a text inside its box, alignment, the caret's place, UTF-8 decoding, and the
// share of a box each fill method covers.
#include "platform/render/UiTextLayout.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/UiBatch.h"

using namespace engine;
using namespace engine::ui;

namespace {

// Checks text layout, UTF-8 decoding and fill polygons by their returned values alone. The layout
// tests share one font atlas, loaded before the first of them and freed after the last, and
// compare the glyph bounds, caret and flags of a layout with the box it was given. Y grows upward,
// so the top of a box is its y plus its height. The decoding and fill tests need no font and stand
// outside the fixture.
class TextLayoutTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        font_ = new FontAtlas();
        // The pointer is set before the load is checked, so the teardown has the atlas to free
        // even when the font is missing.
        ASSERT_TRUE(font_->LoadDefault()) << "fonts-dejavu-core is not installed";
    }
    static void TearDownTestSuite() {
        delete font_;
        font_ = nullptr;
    }
    static TextStyle Style(float size, TextAnchor align = TextAnchor::UpperLeft, bool wrap = true) {
        TextStyle s;
        s.size = size;
        s.alignment = align;
        s.wrap = wrap;
        return s;
    }
    // The slack widens the box on all four sides, because the bounds are those of glyph quads,
    // which reach past the visible ink.
    static bool Inside(const Rect& ink, const Rect& box, float slack) {
        return ink.x >= box.x - slack && ink.y >= box.y - slack &&
               ink.x + ink.width <= box.x + box.width + slack &&
               ink.y + ink.height <= box.y + box.height + slack;
    }
    // Glyph quads carry the distance field's padding around the ink.
    static float Pad(float size) {
        // The padding is fixed in atlas pixels at the base size, so it scales with the text size.
        // The extra half unit is tolerance.
        return float(FontAtlas::kPadding) * size / FontAtlas::kBasePixels + 0.5f;
    }

    // Static because the suite's set-up is static and gtest builds a new fixture object for each
    // test.
    static FontAtlas* font_;
};
FontAtlas* TextLayoutTest::font_ = nullptr;

TEST_F(TextLayoutTest, BestFitPicksTheLargestWholeSizeThatFits) {
    const Rect box{0, 0, 200, 60};
    TextStyle s = Style(14, TextAnchor::MiddleCenter);
    s.bestFit = true;
    s.fitMin = 10;
    s.fitMax = 80;
    const TextLayout l = LayoutText(*font_, "START", box, s);
    ASSERT_GE(l.size, 10.0f);
    EXPECT_LT(l.size, 80.0f);
    // A size equal to its own floor has no fraction, which is what makes one whole size up the
    // next candidate to try.
    EXPECT_EQ(l.size, std::floor(l.size));
    // It fits at that size and not one size up.
    EXPECT_LE(font_->Measure("START", l.size), box.width + 0.01f);
    const float up = l.size + 1;
    // One size up has to overflow in width or in height, otherwise a larger size was passed over.
    // For a single line the height is ascent plus descent.
    EXPECT_TRUE(font_->Measure("START", up) > box.width ||
                font_->ascent(up) + font_->descent(up) > box.height);
    EXPECT_FALSE(l.cut);
    EXPECT_EQ(l.lines, 1);
}

TEST_F(TextLayoutTest, WrappingBreaksBetweenWordsAndKeepsToTheWidth) {
    const Rect box{10, 10, 160, 200};
    const TextLayout l = LayoutText(*font_, "You Unlocked : Striker 250 and more", box, Style(20));
    EXPECT_GE(l.lines, 2);
    EXPECT_FALSE(l.cut);
    EXPECT_TRUE(Inside(l.inkBounds, box, Pad(20)));
    // An explicit line break always breaks.
    EXPECT_EQ(LayoutText(*font_, "A\nB", box, Style(20)).lines, 2);
}

TEST_F(TextLayoutTest, TooLongTextShrinksThenEndsInAnEllipsis) {
    const Rect box{0, 0, 180, 30};
    struct Case {
        const char* text;
        bool wrap;
        bool shrunk, cut;
    };
    // The box and the requested size of 22 stay the same while the text grows, so the rows show
    // the order of the remedies: keep, shrink, then cut. With wrapping, a second line lets a text
    // survive whole that had to be cut on one line.
    const Case cases[] = {
        {"Rosa Alvarez", false, false, false},                                   // fits as asked
        {"Rosa Alvarez de la Fuente", false, true, false},                       // shrinks to fit
        {"Rosa Alvarez de la Fuente y Montenegro Castillo", false, true, true},  // and is cut
        {"Rosa Alvarez de la Fuente y Montenegro Castillo", true, true, false},  // wraps in two
        {"Rosa Alvarez de la Fuente y Montenegro Castillo de los Santos Reyes", true, true, true},
    };
    for (const Case& c : cases) {
        const TextLayout l =
            LayoutText(*font_, c.text, box, Style(22, TextAnchor::MiddleLeft, c.wrap));
        EXPECT_EQ(l.shrunk, c.shrunk) << c.text;
        EXPECT_EQ(l.cut, c.cut) << c.text;
        // The floor is derived from the requested size, and it holds for the cut texts too: they
        // lose characters instead of shrinking further.
        EXPECT_GE(l.size, ShrinkFloor(22.0f)) << c.text;  // never unreadably small
        // The padding is taken at the size finally used, since shrunken glyphs carry less of it
        // than glyphs at 22 would.
        EXPECT_TRUE(Inside(l.inkBounds, box, Pad(l.size))) << c.text;
    }
}

TEST_F(TextLayoutTest, ATypedTextKeepsItsEndInView) {
    const Rect box{0, 0, 120, 40};
    TextStyle s = Style(24, TextAnchor::MiddleLeft, false);
    // With this flag the cut takes away the start of the text, so the place where typing goes on
    // stays visible.
    s.keepEnd = true;
    const TextLayout l = LayoutText(*font_, "Maximilian Alexander", box, s);
    EXPECT_TRUE(l.cut);
    // The caret (end of the text) is inside the box, at its right.
    EXPECT_LE(l.caret.x, box.x + box.width + 0.01f);
    // 0.7 of the width of 120 is 84, so the caret has to lie between 84 and 120.
    EXPECT_GT(l.caret.x, box.x + box.width * 0.7f);
}

TEST_F(TextLayoutTest, AlignmentPlacesTheBlockAndTheCaretFollowsTheText) {
    const Rect box{100, 100, 400, 100};
    const TextLayout left = LayoutText(*font_, "Lap 1/3", box, Style(20, TextAnchor::UpperLeft));
    const TextLayout centre =
        LayoutText(*font_, "Lap 1/3", box, Style(20, TextAnchor::MiddleCenter));
    const TextLayout right = LayoutText(*font_, "Lap 1/3", box, Style(20, TextAnchor::LowerRight));
    const float w = font_->Measure("Lap 1/3", 20);
    // The caret stands after the last glyph. The box spans x from 100 to 500, so left-aligned text
    // puts it at 100 + w, centred text at 300 + w / 2, and right-aligned text at 500 whatever its
    // width.
    EXPECT_NEAR(left.caret.x, 100 + w, 0.01f);
    EXPECT_NEAR(centre.caret.x, 300 + w / 2, 0.01f);
    EXPECT_NEAR(right.caret.x, 500, 0.01f);
    // The caret's y is the baseline: one ascent below the top edge at 200 for upper text, one
    // descent above the bottom edge at 100 for lower text.
    EXPECT_NEAR(left.caret.y, 200 - font_->ascent(20), 0.01f);
    EXPECT_NEAR(right.caret.y, 100 + font_->descent(20), 0.01f);
    EXPECT_GT(left.caret.y, centre.caret.y);
    EXPECT_GT(centre.caret.y, right.caret.y);
    // An empty text still places the caret.
    const TextLayout empty = LayoutText(*font_, "", box, Style(20, TextAnchor::MiddleCenter));
    EXPECT_TRUE(empty.glyphs.empty());
    // With no width to add, the caret falls on the middle of the box, 100 + 400 / 2.
    EXPECT_NEAR(empty.caret.x, 300, 0.01f);
}

TEST_F(TextLayoutTest, NonsenseBoxesAndSizesLayNothingOut) {
    EXPECT_TRUE(LayoutText(*font_, "x", Rect{0, 0, 0, 10}, Style(12)).glyphs.empty());
    EXPECT_TRUE(LayoutText(*font_, "x", Rect{0, 0, NAN, 10}, Style(12)).glyphs.empty());
    // A negative size is raised to at least 1 and not rejected, unlike a box with a zero or NaN
    // width.
    const TextLayout tiny = LayoutText(*font_, "x", Rect{0, 0, 50, 50}, Style(-5));
    EXPECT_GE(tiny.size, 1.0f);
}

TEST(Utf8Decode, MalformedBytesBecomeReplacementMarks) {
    EXPECT_EQ(DecodeUtf8("Zo\xC3\xAB"), U"Zo\u00EB");
    EXPECT_EQ(DecodeUtf8("\xE2\x86\x90"), U"\u2190");
    // The literal is split because a hex escape takes in all hex digits that follow, and b is one
    // of them.
    EXPECT_EQ(DecodeUtf8("a\xFF"
                         "b"),
              U"a\uFFFDb");
    EXPECT_EQ(DecodeUtf8("\xC3"), U"\uFFFD");                      // cut short
    // Neither byte can begin a valid character, so each gets its own mark. The three surrogate
    // bytes below give three marks for the same reason.
    EXPECT_EQ(DecodeUtf8("\xC0\xAF"), U"\uFFFD\uFFFD");            // overlong
    EXPECT_EQ(DecodeUtf8("\xED\xA0\x80"), U"\uFFFD\uFFFD\uFFFD");  // a surrogate
}

// Shoelace formula: the cross products of neighbouring corners add up to twice the signed area.
// Taking the absolute value makes the winding irrelevant, so clockwise and anticlockwise fills
// compare alike. An empty polygon gives 0.
float Area(const FillPolygon& p) {
    double a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        // The modulo joins the last corner to the first and so closes the outline.
        const Vec2 u = p[i], v = p[(i + 1) % p.size()];
        a += double(u.x) * v.y - double(v.x) * u.y;
    }
    return float(std::fabs(a) * 0.5);
}

TEST(FillShape, EachMethodCoversItsShareOfTheBox) {
    for (FillMethod m : {FillMethod::Horizontal, FillMethod::Vertical, FillMethod::Radial90,
                         FillMethod::Radial180, FillMethod::Radial360})
        for (int origin = 0; origin < 4; ++origin)
            for (bool cw : {true, false})
                for (float t : {0.1f, 0.25f, 0.5f, 0.8f}) {
                    const FillPolygon p = FillShape(m, origin, cw, t);
                    // A fan covers its share of the angle, not of the area, except where the
                    // box is symmetric about the fan's line: half way, and the centre's quarters.
                    const bool exact = m == FillMethod::Horizontal || m == FillMethod::Vertical ||
                                       t == 0.5f || (m == FillMethod::Radial360 && t == 0.25f);
                    // The box is the unit square, so the area equals the share directly. An
                    // inexact case: a 36-degree wedge from the centre, measured from the middle of
                    // an edge, covers tan(36°) / 8, about 0.091, and not 0.1.
                    if (exact) {
                        EXPECT_NEAR(Area(p), t, 0.01f)
                            << int(m) << " " << origin << " " << cw << " " << t;
                    }
                    // The bounds are checked for the inexact shares as well. ASSERT stops the
                    // whole test at the first stray corner, which avoids a flood of repeats.
                    for (Vec2 q : p) {
                        ASSERT_GE(q.x, -1e-5f);
                        ASSERT_LE(q.x, 1 + 1e-5f);
                        ASSERT_GE(q.y, -1e-5f);
                        ASSERT_LE(q.y, 1 + 1e-5f);
                    }
                }
    // A zero or NaN share gives no polygon at all, not one with zero area.
    EXPECT_TRUE(FillShape(FillMethod::Radial360, 0, true, 0.0f).empty());
    EXPECT_TRUE(FillShape(FillMethod::Horizontal, 0, true, NAN).empty());
    EXPECT_NEAR(Area(FillShape(FillMethod::Radial360, 2, false, 1.0f)), 1.0f, 1e-5f);
}

}  // namespace
