/*
 * Runs the press state of one pointer on top of UiRaycast. Down records the element and control
 * hit, Move updates the hover and may turn the press into a drag, and Up or Cancel closes the
 * press and clears its targets. Targets are held as Refs and fetched again before each use,
 * because handlers can destroy controls.
 */
#include "platform/ui/UiPointer.h"

#include <glm/geometric.hpp>

#include "platform/runtime/SceneObject.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UiHitTest.h"

namespace engine::ui {

PointerEvent UiPointer::Event(Vec2 screen) const {
    PointerEvent e;
    e.position = screen;
    e.delta = screen - lastPos_;
    e.pressPosition = pressPos_;
    e.pointerId = id_;
    return e;
}

void UiPointer::Hover(Selectable* now, Vec2 screen) {
    Selectable* before = hovered_.get();
    if (before == now) return;
    const PointerEvent e = Event(screen);
    if (before) before->OnPointerExit(e);
    hovered_ = now;
    if (now) now->OnPointerEnter(e);
}

void UiPointer::Move(Vec2 screen) {
    Hover(UiRaycast(screen).receiver, screen);
    if (down_) {
        // With the default threshold of 10, a press at (100, 100) moved to (106, 108) has gone
        // exactly 10 pixels and starts a drag.
        if (!dragStarted_ && glm::distance(screen, pressPos_) >= dragThreshold)
            TryBeginDrag(screen);
        if (Selectable* d = dragTarget_.get()) d->OnDrag(Event(screen));
    }
    lastPos_ = screen;
}

void UiPointer::TryBeginDrag(Vec2 screen) {
    // Set before the search, so a press looks for a drag target only once, and one that finds none
    // still does not end in a click.
    dragStarted_ = true;
    SceneObject* from = pressElement_.get();
    for (SceneObject* o = from; o; o = o->parent()) {
        for (const auto& c : o->components()) {
            auto* s = dynamic_cast<Selectable*>(c.get());
            if (!s || !s->isActiveAndEnabled() || !s->HandlesDrag()) continue;
            if (!s->IsInteractable()) return;  // a locked list does not pass the drag further up
            dragTarget_ = s;
            s->OnBeginDrag(Event(screen));
            return;
        }
    }
}

void UiPointer::Down(Vec2 screen) {
    // Cancel also clears the hover, so the control under the new press gets a fresh enter event.
    if (down_) Cancel();  // a missed release: drop that press without a click
    lastPos_ = screen;
    const UiHit hit = UiRaycast(screen);
    Hover(hit.receiver, screen);
    if (InputField* f = InputField::Focused(); f && f != hit.receiver) f->DeactivateInputField();
    down_ = true;
    dragStarted_ = false;
    pressPos_ = screen;
    pressElement_ = hit.element;
    pressed_ = hit.receiver;
    if (Selectable* s = pressed_.get()) s->OnPointerDown(Event(screen));
}

void UiPointer::Up(Vec2 screen) {
    if (!down_) return;
    // A release at a new position is first handled as a move, so hover and drag are up to date and
    // the release events carry a zero delta.
    if (lastPos_ != screen) Move(screen);
    down_ = false;
    const PointerEvent e = Event(screen);
    // Each step re-reads its target: a handler may destroy the other control on the spot.
    if (Selectable* target = pressed_.get()) target->OnPointerUp(e);
    if (Selectable* d = dragTarget_.get()) {
        d->OnEndDrag(e);
    } else if (!dragStarted_) {
        Selectable* target = pressed_.get();
        if (target && UiRaycast(screen).receiver == target) target->OnPointerClick(e);
    }
    pressed_.reset();
    pressElement_.reset();
    dragTarget_.reset();
}

void UiPointer::Cancel() {
    if (!down_) return;
    down_ = false;
    const PointerEvent e = Event(lastPos_);
    if (Selectable* target = pressed_.get()) target->OnPointerUp(e);
    if (Selectable* d = dragTarget_.get()) d->OnEndDrag(e);
    pressed_.reset();
    pressElement_.reset();
    dragTarget_.reset();
    Hover(nullptr, lastPos_);
}

}  // namespace engine::ui
