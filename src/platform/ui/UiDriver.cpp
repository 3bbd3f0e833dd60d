/*
 * Carries out UI actions addressed by object path and explains each refusal. Most actions pass
 * through Control, which resolves the path, checks that the control can be used and hands it back;
 * Tap and Drag do their own checks because the control may sit above the named object. Fail is the
 * common way out for a refused action: it stores the message in lastError_, logs it and returns
 * it. The plain queries store a reason without logging.
 */
#include "platform/ui/UiDriver.h"

#include <cmath>
#include <vector>

#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiHitTest.h"
#include "platform/ui/UiPointer.h"

namespace engine::ui {

namespace {

std::string Quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

SceneObject* Lookup(std::string_view path) {
    Engine* e = Engine::CurrentOrNull();
    if (!e || path.empty()) return nullptr;
    return e->Find(path);
}

// The highest object on the way to obj that is switched off.
const SceneObject* FirstInactive(const SceneObject& obj) {
    const SceneObject* off = nullptr;
    // The climb goes on after a match, so a later one nearer the root replaces it. Switching on a
    // lower object first would not help while that one is off.
    for (const SceneObject* o = &obj; o; o = o->parent())
        if (!o->activeSelf()) off = o;
    return off;
}

// Finds the nearest group that forbids interaction, to name it in a refusal.
const SceneObject* BlockingGroup(const SceneObject& obj) {
    for (const SceneObject* o = &obj; o; o = o->parent())
        if (const auto* g = o->GetComponent<CanvasGroup>(); g && g->enabled() && !g->interactable)
            return o;
    return nullptr;
}

// The rectangle is in canvas units while pointer events are in screen pixels, hence the
// conversion. An object without a rectangle counts as centred on the canvas origin.
Vec2 ScreenCentre(const SceneObject& obj) {
    const auto* rt = obj.GetComponent<RectTransform>();
    const Canvas* c = Canvas::Of(obj);
    const Vec2 centre = rt ? rt->canvasRect().center() : Vec2(0, 0);
    return c ? c->CanvasToScreen(centre) : centre;
}

// The object itself is tried before its parents, so a slider inside a scroll view is dragged
// rather than the view. A handler that cannot take input is still returned, and Drag then refuses
// instead of passing the drag further up.
Selectable* DragHandlerFor(SceneObject& obj) {
    for (SceneObject* o = &obj; o; o = o->parent())
        for (const auto& c : o->components())
            if (auto* s = dynamic_cast<Selectable*>(c.get());
                s && s->HandlesDrag() && !c->life().pendingDestroy)
                return s;
    return nullptr;
}

}  // namespace

UiResult UiDriver::Fail(std::string message) {
    // Callers build their message from the old lastError_ before this line replaces it.
    lastError_ = message;
    Log::Warning("UI: " + message);
    return UiResult::Refused(std::move(message));
}

// Tries ever longer prefixes of the path to find where it breaks. For "Canvas/Garage/Buy" it looks
// up "Canvas", then "Canvas/Garage"; if the second fails, the message says that "Canvas" has no
// child "Garage" and lists the children it does have.
std::string UiDriver::Missing(std::string_view path) const {
    if (path.empty()) return "no object at an empty path";
    if (!Engine::CurrentOrNull()) return "no object at " + Quote(path) + ": no engine is running";
    size_t end = path.find('/');
    std::string_view known;
    while (true) {
        const std::string_view prefix = path.substr(0, end);
        const SceneObject* here = Lookup(prefix);
        if (!here) {
            const std::string_view part = known.empty() ? prefix : prefix.substr(known.size() + 1);
            if (known.empty())
                return "no object at " + Quote(path) + ": there is no root object " + Quote(part);
            std::string msg = "no object at " + Quote(path) + ": " + Quote(known) +
                              " has no child " + Quote(part);
            const SceneObject* parent = Lookup(known);
            if (parent && parent->childCount() > 0) {
                msg += " (children:";
                // Names at most 12 children to keep the message readable; with 15, the first 12
                // are followed by dots.
                for (size_t i = 0; i < parent->childCount() && i < 12; ++i)
                    msg += " " + Quote(parent->child(i)->name());
                if (parent->childCount() > 12) msg += " ...";
                msg += ")";
            } else {
                msg += " (it has no children)";
            }
            return msg;
        }
        // Must come before the next search: npos + 1 wraps to 0, which would start the walk over.
        if (end == std::string_view::npos) return "no object at " + Quote(path);
        known = prefix;
        end = path.find('/', end + 1);
    }
}

// Success leaves an older lastError_ in place, so read it only after a failure.
SceneObject* UiDriver::Find(std::string_view path) {
    SceneObject* o = Lookup(path);
    if (!o) lastError_ = Missing(path);
    return o;
}

SceneObject* UiDriver::FindActive(std::string_view path) {
    SceneObject* o = Find(path);
    if (!o) return nullptr;
    if (!o->activeInHierarchy()) {
        const SceneObject* off = FirstInactive(*o);
        lastError_ = Quote(path) + " is not active" +
                     (off && off != o ? ": " + Quote(off->Path()) + " is switched off"
                                      : std::string(" (switched off)"));
        return nullptr;
    }
    return o;
}

template <class T>
UiResult UiDriver::Control(std::string_view path, const char* kind, T*& out) {
    // The caller's pointer stays null unless every check passes, so it may be used only after a
    // successful result.
    out = nullptr;
    SceneObject* o = FindActive(path);
    if (!o)
        return Fail(std::string("cannot use the ") + kind + " " + Quote(path) + ": " + lastError_);
    T* c = o->GetComponent<T>();
    if (!c) return Fail(Quote(path) + " has no " + kind);
    if (!c->enabled()) return Fail(std::string("the ") + kind + " " + Quote(path) + " is disabled");
    if (!c->IsInteractable()) {
        // A group is blamed only when the control's own switch is on; otherwise that switch is
        // reason enough.
        const SceneObject* g = c->interactable ? BlockingGroup(*o) : nullptr;
        return Fail(std::string("the ") + kind + " " + Quote(path) + " is not interactable" +
                    (g ? " (its canvas group " + Quote(g->Path()) + " is not)" : std::string()));
    }
    out = c;
    lastError_.clear();
    return UiResult::Done();
}

UiResult UiDriver::Press(std::string_view path) {
    // Lookup is used here because it records no error; a wrong path falls through to Control,
    // which reports it. An object with both a button and a toggle is pressed as a button.
    if (SceneObject* o = Lookup(path);
        o && !o->GetComponent<Button>() && o->GetComponent<Toggle>()) {
        Toggle* t = nullptr;
        if (UiResult r = Control(path, "toggle", t); !r) return r;
        // The result is not needed: Control has checked the input state, and a toggle that its
        // group keeps on still counts as pressed.
        t->Press();
        return UiResult::Done();
    }
    Button* b = nullptr;
    if (UiResult r = Control(path, "button", b); !r) return r;
    if (!b->Press()) return Fail("the button " + Quote(path) + " did not take the press");
    return UiResult::Done();
}

UiResult UiDriver::Tap(std::string_view path) {
    SceneObject* o = FindActive(path);
    if (!o) return Fail("cannot tap " + Quote(path) + ": " + lastError_);
    Selectable* own = ReceiverFor(*o);
    if (!own) return Fail(Quote(path) + " has no control to tap");
    if (!own->CanTakeInput())
        return Fail("the control " + Quote(own->gameObject().Path()) + " is not interactable");
    const Vec2 at = ScreenCentre(*o);
    const UiHit hit = UiRaycast(at);
    // Compares the receiving control, not the element hit, so a label drawn on top of a button
    // does not count as covering it.
    if (hit.receiver != own) {
        const std::string what = hit.element ? Quote(hit.element->Path()) : std::string("nothing");
        return Fail("cannot tap " + Quote(path) + ": its centre is covered by " + what);
    }
    UiPointer pointer;
    pointer.Down(at);
    pointer.Up(at);
    return UiResult::Done();
}

UiResult UiDriver::Type(std::string_view path, std::string_view text) {
    InputField* f = nullptr;
    if (UiResult r = Control(path, "input field", f); !r) return r;
    f->ActivateInputField();
    f->TypeText(text);
    return UiResult::Done();
}

UiResult UiDriver::Backspace(std::string_view path, int count) {
    InputField* f = nullptr;
    if (UiResult r = Control(path, "input field", f); !r) return r;
    f->ActivateInputField();
    // A count of zero or less only activates the field.
    for (int i = 0; i < count; ++i) f->Backspace();
    return UiResult::Done();
}

UiResult UiDriver::EndEdit(std::string_view path) {
    InputField* f = nullptr;
    if (UiResult r = Control(path, "input field", f); !r) return r;
    // Enter needs an edit in progress, so a field nobody has activated is refused.
    if (!f->isFocused()) return Fail("the input field " + Quote(path) + " is not being edited");
    f->Enter();
    return UiResult::Done();
}

UiResult UiDriver::SetSlider(std::string_view path, float value) {
    Slider* s = nullptr;
    if (UiResult r = Control(path, "slider", s); !r) return r;
    // The slider would merely log and ignore such a value; refusing it here lets the caller see
    // the failure. A value outside the range is accepted and clamped, so 5 on a 0 to 1 slider ends
    // at 1.
    if (std::isnan(value))
        return Fail("the slider " + Quote(path) + " cannot take a value that is not a number");
    s->SetValue(value);
    return UiResult::Done();
}

UiResult UiDriver::SetToggle(std::string_view path, bool on) {
    Toggle* t = nullptr;
    if (UiResult r = Control(path, "toggle", t); !r) return r;
    if (t->isOn() != on) t->Press();
    // Checks the state again because Press also returns true when the group keeps the toggle on.
    if (t->isOn() != on)
        return Fail("the toggle " + Quote(path) + " stays " + (t->isOn() ? "on" : "off") +
                    " (its group needs one toggle on)");
    return UiResult::Done();
}

UiResult UiDriver::SelectDropdown(std::string_view path, int index) {
    Dropdown* d = nullptr;
    if (UiResult r = Control(path, "drop-down", d); !r) return r;
    const int n = int(d->options().size());
    if (index < 0 || index >= n)
        return Fail("the drop-down " + Quote(path) + " has no option " + std::to_string(index) +
                    " (it has " + std::to_string(n) + ")");
    d->SelectOption(index);
    return UiResult::Done();
}

UiResult UiDriver::SelectDropdown(std::string_view path, std::string_view optionText) {
    Dropdown* d = nullptr;
    if (UiResult r = Control(path, "drop-down", d); !r) return r;
    const auto& opts = d->options();
    for (size_t i = 0; i < opts.size(); ++i)
        if (opts[i].text == optionText) return SelectDropdown(path, int(i));
    return Fail("the drop-down " + Quote(path) + " has no option " + Quote(optionText));
}

// Calls the handler directly in the order of a real drag: down, begin, moves, end, up. There is no
// hit test, so unlike Tap it works on a covered element. A slider jumps to the start point on the
// press, so the distance counts from the centre, not from its old value: 50 pixels on a slider 200
// pixels wide, left to right, ends at 0.75.
UiResult UiDriver::Drag(std::string_view path, Vec2 delta, int steps) {
    SceneObject* o = FindActive(path);
    if (!o) return Fail("cannot drag " + Quote(path) + ": " + lastError_);
    Selectable* s = DragHandlerFor(*o);
    if (!s) return Fail(Quote(path) + " has nothing that can be dragged");
    if (!s->CanTakeInput())
        return Fail("the control " + Quote(s->gameObject().Path()) +
                    " cannot be dragged now (not interactable or disabled)");
    if (!std::isfinite(delta.x) || !std::isfinite(delta.y))
        return Fail("drag distance for " + Quote(path) + " is not finite");
    steps = std::max(1, steps);
    PointerEvent e;
    e.position = e.pressPosition = ScreenCentre(*o);
    s->OnPointerDown(e);
    s->OnBeginDrag(e);
    // A distance of 100 in 4 steps moves 25 at a time; a step count below 1 was raised to 1, which
    // avoids a division by zero.
    const Vec2 step = delta / float(steps);
    for (int i = 0; i < steps; ++i) {
        e.delta = step;
        // Position moves together with delta before each call, so handlers that read either one
        // agree.
        e.position += step;
        s->OnDrag(e);
    }
    e.delta = {0, 0};
    s->OnEndDrag(e);
    s->OnPointerUp(e);
    return UiResult::Done();
}

std::string UiDriver::Text(std::string_view path) {
    SceneObject* o = Find(path);
    if (!o) return {};
    // The ui:: prefix is needed because this method's own name hides the class. The object's own
    // label comes first and a label below it last, so an input field or drop-down reports its own
    // text. Inactive objects are read too.
    if (const auto* t = o->GetComponent<ui::Text>()) return t->text;
    if (const auto* f = o->GetComponent<InputField>()) return f->text();
    if (const auto* d = o->GetComponent<Dropdown>()) return d->selectedText();
    if (const auto* t = o->GetComponentInChildren<ui::Text>(true)) return t->text;
    lastError_ = Quote(path) + " shows no text";
    return {};
}

bool UiDriver::Exists(std::string_view path) { return Find(path) != nullptr; }

bool UiDriver::IsActive(std::string_view path) { return FindActive(path) != nullptr; }

bool UiDriver::IsInteractable(std::string_view path) {
    SceneObject* o = FindActive(path);
    if (!o) return false;
    const Selectable* s = o->GetComponent<Selectable>();
    // An active object without a control gives false but sets no error.
    return s && s->CanTakeInput();
}

}  // namespace engine::ui
