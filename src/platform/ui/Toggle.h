#pragma once
// An on/off switch, optionally one of a group in which at most one is on.
#include <vector>

#include "platform/runtime/Ref.h"
#include "platform/ui/Event.h"
#include "platform/ui/Selectable.h"

namespace engine::ui {

class Graphic;
class ToggleGroup;

class Toggle : public Selectable {
public:
    Event<bool> onValueChanged;  // the new state, raised only on a change
    // Shown while on (its enabled flag follows isOn), e.g. the check mark.
    Ref<Graphic> graphic;

    bool isOn() const { return isOn_; }
    // Sets the state; raises onValueChanged when it changes. Turning one on in a group turns the
    // group's other toggles off (each raising its own event).
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    // A press by the player flips the state. In a group that does not allow all off, pressing
    // the toggle that is on changes nothing. Returns false when the toggle cannot take input.
    bool Press();

    ToggleGroup* group() const { return group_.get(); }
    void SetGroup(ToggleGroup* g);

    void OnPointerClick(const PointerEvent& e) override;
    void Awake() override;
    void OnDestroy() override;

private:
    void Apply(bool on, bool notify);
    bool isOn_ = false;
    Ref<ToggleGroup> group_;
};

class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;

    bool AnyTogglesOn() const;
    Toggle* FirstActiveToggle() const;
    void SetAllTogglesOff();
    size_t size() const;

private:
    friend class Toggle;
    void Register(Toggle& t);
    void Unregister(Toggle& t);
    void NotifyOn(Toggle& on, bool notify);
    std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine::ui
