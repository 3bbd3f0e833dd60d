/*
 * Drives a wrap-around list of thirty boxes in a 1280 by 720 canvas and checks where it scrolls,
 * when it settles and what it reports. Tests move it by selection, jump, direct drag calls or a
 * simulated pointer, then run frames so that a glide or a snap can finish. The scroll position
 * counts items, not units, so one item is 200 units of drag and position 7 puts Level7 at x 640. A
 * listener set up in the constructor counts finished movements, and many tests compare that count
 * to catch missing or repeated events.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "UiFixture.h"
#include "platform/runtime/GameTime.h"
#include "platform/runtime/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/CircularScrollList.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiPointer.h"

using namespace engine::ui;
using engine::SceneObject;
using engine::Vec2;

namespace {

// The level map: thirty boxes, 200 units apart, in a list across the middle of the screen.
class LevelList : public uitest::UiFixture {
protected:
    LevelList() {
        auto& obj = MakeElement(canvas, "Levels", {.5f, .5f}, {1000, 220});
        obj.AddComponent<Image>();
        list = &obj.AddComponent<CircularScrollList>();
        list->spacing = 200;
        list->moveDuration = 0.3f;
        for (int i = 0; i < 30; ++i) {
            auto& box = MakeElement(obj, "Level" + std::to_string(i), {.5f, .5f}, {180, 180});
            box.AddComponent<Image>();
        }
        list->onMovementEnd.AddListener([this] { ++movementEnds; });
        engine.Tick(1.0f / 60);
    }

    // Horizontal centre of a box in canvas units: 640 plus 200 for each item of offset from the
    // centred one.
    float BoxX(int id) const {
        return list->GetContent(id)->GetComponent<RectTransform>()->canvasRect().center().x;
    }

    PointerEvent Delta(Vec2 d) {
        PointerEvent e;
        e.delta = d;
        return e;
    }

    // The travel goes in as two halves, so the list has to add up deltas. No frame runs in here:
    // the snap after release starts moving when the test runs frames.
    void DragBy(Vec2 screenDelta) {
        list->OnBeginDrag(Delta({0, 0}));
        list->OnDrag(Delta(screenDelta * 0.5f));
        list->OnDrag(Delta(screenDelta * 0.5f));
        list->OnEndDrag(Delta({0, 0}));
    }

    // Initialised after the base fixture's scene and before the constructor body, which hangs the
    // list under it.
    SceneObject& canvas = MakeCanvas("Canvas");
    CircularScrollList* list = nullptr;
    int movementEnds = 0;
};

}  // namespace

TEST_F(LevelList, SelectingContentSevenCentresItAfterTheGlideAndEndsOnce) {
    ASSERT_EQ(list->contentCount(), 30);
    EXPECT_EQ(list->GetCenteredContentID(), 0);
    EXPECT_FLOAT_EQ(BoxX(0), 640);

    ASSERT_TRUE(list->SelectContentID(7));
    // A third of the 0.3 s glide, so the position has to lie strictly between start and target.
    RunFor(0.1f);
    EXPECT_TRUE(list->isMoving());
    EXPECT_GT(list->scrollPosition(), 0.0f);
    EXPECT_LT(list->scrollPosition(), 7.0f);
    EXPECT_EQ(movementEnds, 0) << "still gliding";

    RunFor(0.3f);
    EXPECT_FALSE(list->isMoving());
    EXPECT_EQ(list->GetCenteredContentID(), 7);
    EXPECT_EQ(list->GetCenteredContent()->name(), "Level7");
    // Compared exactly: a finished glide must land on the whole number, without a rounding
    // remainder.
    EXPECT_EQ(list->scrollPosition(), 7.0f);
    EXPECT_FLOAT_EQ(BoxX(7), 640);
    EXPECT_FLOAT_EQ(BoxX(8), 840);
    EXPECT_FLOAT_EQ(BoxX(6), 440);
    EXPECT_EQ(movementEnds, 1);

    RunFor(1.0f);
    EXPECT_EQ(movementEnds, 1) << "one glide, one movement end";
}

TEST_F(LevelList, GlideRunsOnGameTime) {
    // The time scale is set by a static call, not on this fixture's engine, so it must go back to
    // 1. The checks in between are EXPECT, which do not leave the test, so a failure still reaches
    // the line that restores it.
    engine::Time::setTimeScale(0.0f);
    list->SelectContentID(3);
    RunFor(1.0f);
    EXPECT_EQ(list->scrollPosition(), 0.0f);
    EXPECT_EQ(movementEnds, 0);
    engine::Time::setTimeScale(1.0f);
    RunFor(0.4f);
    EXPECT_EQ(list->GetCenteredContentID(), 3);
    EXPECT_EQ(movementEnds, 1);
}

TEST_F(LevelList, WrapsAroundBothWays) {
    list->JumpToContentID(29);
    // Level 0 sits just right of 29, level 28 just left; the far side is split between both ends.
    EXPECT_FLOAT_EQ(BoxX(0), 840);
    EXPECT_FLOAT_EQ(BoxX(28), 440);
    // Offsets take the shorter way round the 30 items: 15 - 29 = -14 beats +16. For 14 the two
    // ways tie at 15, and the negative side wins.
    EXPECT_FLOAT_EQ(list->ItemOffset(15), -14.0f);
    EXPECT_FLOAT_EQ(list->ItemOffset(14), -15.0f);

    // From 29 to 0 is one step forward, not 29 steps back.
    list->SelectContentID(0);
    for (int frame = 0; frame < 30; ++frame) {
        engine.Tick(1.0f / 60);
        // The position climbs from 29 towards 30 and is folded back to 0 when the glide ends, so
        // the bound holds just while it moves.
        if (list->isMoving()) {
            EXPECT_GE(list->scrollPosition(), 29.0f) << "frame " << frame;
        }
    }
    EXPECT_EQ(list->GetCenteredContentID(), 0);
    EXPECT_EQ(list->scrollPosition(), 0.0f);

    // Dragging right from 0 brings 29 to the centre.
    DragBy({260, 0});
    // 260 / 200 = 1.3 items back from 0 is 28.7 after wrapping, and the nearest item is 29.
    EXPECT_EQ(list->GetCenteredContentID(), 29);
    RunFor(0.5f);
    EXPECT_EQ(list->scrollPosition(), 29.0f);
    // The glide to 0 and the snap to 29; the jump at the start counts as no movement.
    EXPECT_EQ(movementEnds, 2);
}

TEST_F(LevelList, DragClearsTheEndedFlagUntilReleaseThenSnapsToTheNearest) {
    list->isDragEnded = true;  // left over from an earlier drag that nobody handled
    list->OnBeginDrag(Delta({0, 0}));
    EXPECT_FALSE(list->isDragEnded);
    EXPECT_TRUE(list->isDragging());
    list->OnDrag(Delta({-150, 0}));  // finger moves left: higher levels come in
    list->OnDrag(Delta({-120, 0}));
    // (150 + 120) / 200 = 1.35 items, with no snapping while the finger is down.
    EXPECT_FLOAT_EQ(list->scrollPosition(), 1.35f);
    EXPECT_FALSE(list->isDragEnded) << "still held";
    RunFor(0.5f);
    EXPECT_FLOAT_EQ(list->scrollPosition(), 1.35f) << "a held list does not snap";
    EXPECT_EQ(movementEnds, 0);

    list->OnEndDrag(Delta({0, 0}));
    EXPECT_TRUE(list->isDragEnded);
    EXPECT_EQ(list->GetCenteredContentID(), 1) << "the item it will settle on";
    RunFor(0.5f);
    EXPECT_EQ(list->scrollPosition(), 1.0f);
    EXPECT_FLOAT_EQ(BoxX(1), 640);
    EXPECT_EQ(movementEnds, 1);
    EXPECT_TRUE(list->isDragEnded) << "cleared by the list's owner, not by the list";
}

TEST_F(LevelList, DragDistanceIsMeasuredInCanvasUnits) {
    engine::ui::Canvas::SetScreenSize({1920, 1080});  // 1.5 pixels per unit
    // Without the division by 1.5 this would be 780 / 200 = 3.9 items and settle on 4 instead of
    // 3.
    DragBy({-390 * 2, 0});                            // 520 units: 2.6 items
    EXPECT_EQ(list->GetCenteredContentID(), 3);
    RunFor(0.5f);
    EXPECT_EQ(list->scrollPosition(), 3.0f);
}

TEST_F(LevelList, FingerTakesOverAGlide) {
    list->SelectContentID(10);
    RunFor(0.05f);
    const float caught = list->scrollPosition();
    list->OnBeginDrag(Delta({0, 0}));
    EXPECT_FALSE(list->isMoving());
    RunFor(0.5f);
    EXPECT_EQ(list->scrollPosition(), caught);
    list->OnEndDrag(Delta({0, 0}));
    RunFor(0.5f);
    // The target is worked out from the caught position, so the test does not depend on the
    // glide's easing.
    EXPECT_EQ(list->scrollPosition(), float(std::lround(caught)));
    EXPECT_EQ(movementEnds, 1) << "only the snap after release ended";
}

TEST_F(LevelList, RefusesContentOutsideTheListAndSelectionWhileHeld) {
    engine::LogCapture cap;
    EXPECT_FALSE(list->SelectContentID(30));
    EXPECT_FALSE(list->SelectContentID(-1));
    EXPECT_TRUE(cap.Contains("UI: list \"Canvas/Levels\" has no content 30 (it holds 30)"));
    list->OnBeginDrag(Delta({0, 0}));
    EXPECT_FALSE(list->SelectContentID(5));
    list->OnEndDrag(Delta({0, 0}));
    RunFor(0.5f);
    // Still 0 after the release: a selection refused during a drag is dropped, not kept for later.
    EXPECT_EQ(list->GetCenteredContentID(), 0);
}

// Code that waits for the movement end must hear it even when the list has nowhere to go.
TEST_F(LevelList, SelectingTheCentredItemStillEndsOneMovement) {
    list->SelectContentID(0);
    RunFor(0.1f);
    EXPECT_EQ(movementEnds, 1);
    EXPECT_EQ(list->scrollPosition(), 0.0f);
}

TEST_F(LevelList, OpenEndedListStopsAtItsEnds) {
    list->circular = false;
    // 400 units would be position -2, which a circular list would wrap to 28. The clamp applies
    // during the drag, so 0 is read without running a frame.
    DragBy({400, 0});  // past the first item
    EXPECT_EQ(list->scrollPosition(), 0.0f);
    list->JumpToContentID(29);
    DragBy({-1000, 0});
    EXPECT_EQ(list->scrollPosition(), 29.0f);
    list->SelectContentID(0);  // the long way: there is no other
    RunFor(0.5f);
    EXPECT_EQ(list->GetCenteredContentID(), 0);
}

TEST_F(LevelList, PointerDragOnAButtonInsideTheListMovesTheList) {
    auto* box = list->GetContent(0);
    int clicks = 0;
    box->AddComponent<Button>().onClick.AddListener([&] { ++clicks; });
    UiPointer pointer;
    pointer.Down({640, 360});
    pointer.Move({600, 360});
    // The finger travels 240 units left in all, at most 1.2 items, so the list settles on level 1.
    pointer.Move({400, 360});
    EXPECT_TRUE(list->isDragging());
    EXPECT_FALSE(list->isDragEnded);
    pointer.Up({400, 360});
    EXPECT_TRUE(list->isDragEnded);
    EXPECT_EQ(clicks, 0) << "a drag is not a click";
    RunFor(0.5f);
    EXPECT_EQ(list->GetCenteredContentID(), 1);

    // A plain tap on the centred box clicks its button and leaves the list alone.
    list->isDragEnded = false;
    // Brings Level0, the box with the button, back under the tap at the centre.
    list->JumpToContentID(0);
    pointer.Down({640, 360});
    // Two pixels of travel between press and release still count as a tap.
    pointer.Up({642, 360});
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(list->isDragEnded);
}

TEST_F(LevelList, HidingTheListMidDragReleasesIt) {
    list->OnBeginDrag(Delta({0, 0}));
    list->OnDrag(Delta({-180, 0}));
    // A hidden list gets no release from the finger, so hiding has to end the drag itself. The
    // snap from 180 / 200 = 0.9 to 1 finishes once the list is shown again.
    list->gameObject().SetActive(false);
    EXPECT_FALSE(list->isDragging());
    EXPECT_TRUE(list->isDragEnded);
    list->gameObject().SetActive(true);
    RunFor(0.5f);
    EXPECT_EQ(list->scrollPosition(), 1.0f);
    EXPECT_EQ(movementEnds, 1);
}

TEST_F(LevelList, VerticalListNumbersDownwards) {
    list->direction = ListDirection::Vertical;
    // Places the boxes along the new axis at once, without waiting for a frame.
    list->Layout();
    const auto y = [&](int id) {
        return list->GetContent(id)->GetComponent<RectTransform>()->canvasRect().center().y;
    };
    EXPECT_FLOAT_EQ(y(0), 360);
    // Canvas y grows upwards, so the next item sits 200 below the centre: 360 - 200 = 160.
    EXPECT_FLOAT_EQ(y(1), 160);
    DragBy({0, 200});  // pushing the list up brings the next item to the centre
    EXPECT_EQ(list->GetCenteredContentID(), 1);
    EXPECT_STREQ(ToString(list->direction), "Vertical");
}
