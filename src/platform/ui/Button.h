#pragma once
// A push button. Scene builders bind onClick; screens may clear and rebind it at run time.
#include "platform/ui/Event.h"
#include "platform/ui/Selectable.h"

namespace engine::ui {

class Button : public Selectable {
public:
    Event<> onClick;

    // A press by the player: raises onClick when the button can take input. Returns whether it
    // did, so callers (the test driver, scripted runs) can report a refused press.
    bool Press();

    void OnPointerClick(const PointerEvent& e) override;
};

}  // namespace engine::ui
