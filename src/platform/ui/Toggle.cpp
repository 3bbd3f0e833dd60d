/*
 * Holds on/off switches and the groups that keep at most one of their members on. Each toggle
 * refers to its group and the group lists its toggles, so SetGroup and OnDestroy must keep both
 * sides in step. A toggle turning on tells its group, which turns the others off.
 */
#include "platform/ui/Toggle.h"

#include <algorithm>

#include "platform/ui/Graphic.h"

namespace engine::ui {

void Toggle::Awake() {
    if (Graphic* g = graphic.get()) g->setEnabled(isOn_);
}

void Toggle::OnDestroy() {
    if (ToggleGroup* g = group_.get()) g->Unregister(*this);
}

void Toggle::SetIsOn(bool on) { Apply(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Apply(on, false); }

void Toggle::Apply(bool on, bool notify) {
    if (on == isOn_) return;
    isOn_ = on;
    if (Graphic* g = graphic.get()) g->setEnabled(on);
    // The group hears only about switching on, so the toggles it turns off do not call back into
    // it. They go off before this toggle's own event is raised.
    if (on)
        if (ToggleGroup* g = group_.get()) g->NotifyOn(*this, notify);
    if (notify) onValueChanged.Invoke(on);
}

bool Toggle::Press() {
    if (!CanTakeInput()) return false;
    if (isOn_) {
        // Still returns true: the press was accepted, though the state stays.
        if (ToggleGroup* g = group_.get(); g && g->isActiveAndEnabled() && !g->allowSwitchOff)
            return true;
    }
    SetIsOn(!isOn_);
    return true;
}

void Toggle::OnPointerClick(const PointerEvent&) { Press(); }

void Toggle::SetGroup(ToggleGroup* g) {
    if (group_.get() == g) return;
    if (ToggleGroup* old = group_.get()) old->Unregister(*this);
    group_ = g;
    if (g) {
        g->Register(*this);
        // A toggle that joins while on wins over the member that was on, which goes off with its
        // event.
        if (isOn_) g->NotifyOn(*this, true);
    }
}

void ToggleGroup::Register(Toggle& t) {
    for (const auto& r : toggles_)
        if (r.get() == &t) return;
    toggles_.emplace_back(&t);
}

void ToggleGroup::Unregister(Toggle& t) {
    // Also sweeps out references that no longer lead to a toggle.
    std::erase_if(toggles_, [&](const Ref<Toggle>& r) { return !r || r.get() == &t; });
}

void ToggleGroup::NotifyOn(Toggle& on, bool notify) {
    // A copy: listeners of the toggles switched off here may regroup toggles.
    const auto members = toggles_;
    for (const auto& r : members) {
        Toggle* t = r.get();
        if (!t || t == &on || !t->isOn()) continue;
        if (notify) t->SetIsOn(false);
        else t->SetIsOnWithoutNotify(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const { return FirstActiveToggle() != nullptr; }

Toggle* ToggleGroup::FirstActiveToggle() const {
    for (const auto& r : toggles_)
        if (Toggle* t = r.get(); t && t->isOn()) return t;
    return nullptr;
}

// Ignores allowSwitchOff, which restrains only presses. It loops over a copy because listeners may
// change the membership.
void ToggleGroup::SetAllTogglesOff() {
    const auto members = toggles_;
    for (const auto& r : members)
        if (Toggle* t = r.get()) t->SetIsOn(false);
}

size_t ToggleGroup::size() const {
    return size_t(std::count_if(toggles_.begin(), toggles_.end(),
                                [](const Ref<Toggle>& r) { return bool(r); }));
}

}  // namespace engine::ui
