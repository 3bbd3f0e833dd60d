// A floating name near the screen's edge is moved in so it reads whole; one off the screen stays
// off it.
#include <gtest/gtest.h>

#include "platform/render/WorldTextRenderer.h"

using engine::Vec2;
using engine::WorldTextRenderer;

namespace {

TEST(WorldTextPlacement, LabelsCutByTheEdgeAreMovedInside) {
    const Vec2 screen(1280, 720);
    const Vec2 half(60, 12);
    struct Case {
        Vec2 centre;
        Vec2 shift;
    };
    const Case cases[] = {
        {{640, 360}, {0, 0}},     // inside
        {{20, 360}, {40, 0}},     // cut by the left edge
        {{1250, 360}, {-30, 0}},  // the right edge
        {{640, 715}, {0, -7}},    // the top
        {{10, 5}, {50, 7}},       // a corner
        {{-61, 360}, {0, 0}},     // wholly off the screen: not seen, left alone
        {{640, 800}, {0, 0}},
    };
    for (const Case& c : cases) {
        const Vec2 s = WorldTextRenderer::ShiftOntoScreen(c.centre, half, screen);
        EXPECT_FLOAT_EQ(s.x, c.shift.x) << c.centre.x << "," << c.centre.y;
        EXPECT_FLOAT_EQ(s.y, c.shift.y) << c.centre.x << "," << c.centre.y;
    }
    // Wider than the screen: centred on it.
    const Vec2 wide = WorldTextRenderer::ShiftOntoScreen(Vec2(100, 360), Vec2(800, 12), screen);
    EXPECT_FLOAT_EQ(wide.x, 540.0f);
}

}  // namespace
