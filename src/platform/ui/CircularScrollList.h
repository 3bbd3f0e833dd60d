#pragma once
// A list control that the player drags and that settles with one item in the centre box: the
// rider browser and the level map. Items are the child rect elements of the content object, in
// hierarchy order; an item's content number is its place there. The list lays them out along a
// strip, `spacing` apart, with the centred item at the centre of the list's rectangle; in
// circular mode the strip wraps round, so stepping past the last item reaches the first.
//
// Movement: SelectContentID glides to an item over `moveDuration` seconds of game time; a drag
// follows the pointer and, on release, glides to the nearest item. Each glide ends with one
// onMovementEnd. isDragEnded drops to false when a drag begins and rises when it is released;
// the owner of the list clears it once it has handled the release.
#include <string>

#include "platform/runtime/Ref.h"
#include "platform/ui/Event.h"
#include "platform/ui/Selectable.h"

namespace engine::ui {

class RectTransform;

enum class ListDirection { Horizontal, Vertical };

const char* ToString(ListDirection d);

class CircularScrollList : public Selectable {
public:
    Event<> onMovementEnd;
    // Horizontal: content numbers rise to the right; vertical: they rise downwards.
    ListDirection direction = ListDirection::Horizontal;
    bool circular = true;
    float spacing = 200.0f;      // canvas units between neighbouring item centres
    float moveDuration = 0.3f;   // seconds of game time for a glide
    Ref<RectTransform> content;  // holds the items; none: this object holds them
    bool isDragEnded = false;

    int contentCount() const;
    // Glides so that item id ends in the centre. Ids outside 0..count-1 are refused (logged),
    // as is a selection while the player holds the list. Returns whether it was taken.
    bool SelectContentID(int id);
    // Centres item id at once, without a glide or movement end (a screen's initial state).
    bool JumpToContentID(int id);
    // The item nearest the centre (during a glide, the one passing it), or -1 with no items.
    int GetCenteredContentID() const;
    // The centre box: the object of the centred item, or none with no items.
    SceneObject* GetCenteredContent() const;
    SceneObject* GetContent(int id) const;

    bool isMoving() const { return moving_; }
    bool isDragging() const { return dragging_; }
    // The continuous scroll position in items: 7.5 is half-way between items 7 and 8.
    float scrollPosition() const { return position_; }
    // Where an item sits relative to the centre, in items (negative: left or above).
    float ItemOffset(int id) const;

    // Places every item for the current position (done after every movement).
    void Layout();

    bool HandlesDrag() const override { return true; }
    void OnBeginDrag(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnEndDrag(const PointerEvent& e) override;

    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    SceneObject& ItemHolder() const;
    float Wrap(float p) const;
    float Clamp(float p) const;
    void GlideTo(float target);
    void EndDrag();

    float position_ = 0.0f;
    bool moving_ = false;
    bool dragging_ = false;
    float from_ = 0.0f, to_ = 0.0f, elapsed_ = 0.0f;
};

}  // namespace engine::ui
