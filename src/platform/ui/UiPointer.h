#pragma once
// Turns one pointer's (the mouse's or one finger's) moves, presses and releases into the pointer
// events of the controls under it: hover, down, up, click (released over the control it went
// down on, without a drag), and drags once it has moved dragThreshold pixels while down.
// A press anywhere but the field being edited ends that edit.
#include "platform/runtime/Ref.h"
#include "platform/ui/Selectable.h"

namespace engine::ui {

class UiPointer {
public:
    explicit UiPointer(int pointerId = 0) : id_(pointerId) {}

    float dragThreshold = 10.0f;  // screen pixels

    void Move(Vec2 screen);
    void Down(Vec2 screen);
    void Up(Vec2 screen);
    // The pointer went away (finger lifted off-screen, window lost focus): ends any drag, no click.
    void Cancel();

    bool isDown() const { return down_; }
    bool isDragging() const { return bool(dragTarget_); }
    Selectable* hovered() const { return hovered_.get(); }
    Selectable* pressed() const { return pressed_.get(); }
    Selectable* dragTarget() const { return dragTarget_.get(); }

private:
    PointerEvent Event(Vec2 screen) const;
    void Hover(Selectable* now, Vec2 screen);
    void TryBeginDrag(Vec2 screen);

    int id_;
    bool down_ = false;
    Vec2 pressPos_{0, 0};
    Vec2 lastPos_{0, 0};
    Ref<Selectable> hovered_;
    Ref<Selectable> pressed_;
    Ref<SceneObject> pressElement_;
    Ref<Selectable> dragTarget_;
    bool dragStarted_ = false;  // a drag began during this press (even if its target went away)
};

}  // namespace engine::ui
