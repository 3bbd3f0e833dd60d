/*
 * Connects the input layer's listeners to the UI. Pointer actions go to a UiPointer looked up by
 * id, created on first use and kept from then on, so press and drag state survives between
 * actions. Text actions go to whichever input field has the focus and are dropped when there is
 * none.
 */
#include "platform/ui/UiInputRouter.h"

#include <map>
#include <memory>

#include "platform/input/InputListeners.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UiPointer.h"

namespace engine::ui {
namespace {

std::map<int, std::unique_ptr<UiPointer>>& Pointers() {
    static std::map<int, std::unique_ptr<UiPointer>> pointers;
    return pointers;
}

UiPointer& PointerFor(int id) {
    auto& p = Pointers()[id];
    if (!p) p = std::make_unique<UiPointer>(id);
    return *p;
}

void Route(const PointerAction& a) {
    using Kind = PointerAction::Kind;
    switch (a.kind) {
        case Kind::Down: PointerFor(a.pointer).Down(a.position); return;
        case Kind::Up: PointerFor(a.pointer).Up(a.position); return;
        case Kind::Move: PointerFor(a.pointer).Move(a.position); return;
        case Kind::Cancel:
            // A cancel ends the presses of all known pointers, whatever id the action carries.
            for (auto& [id, p] : Pointers()) p->Cancel();
            return;
        case Kind::Text:
            if (InputField* f = InputField::Focused()) f->TypeText(a.text);
            return;
        case Kind::Backspace:
            if (InputField* f = InputField::Focused()) f->Backspace();
            return;
        case Kind::Enter:
            if (InputField* f = InputField::Focused()) f->Enter();
            return;
    }
}

}  // namespace

void UiInputRouter::Install() {
    InputListeners& l = InputListeners::Installed();
    l.pointer = Route;
    // Asked afresh at each call, so the answer follows the focus.
    l.typing = [] { return InputField::Focused() != nullptr; };
}

}  // namespace engine::ui
