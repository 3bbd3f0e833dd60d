#pragma once
// A drop-down choice among text options. Clicking it opens a pop-up list of the options (real
// scene objects with buttons, drawn and hit like any element, above the rest of the screen);
// clicking an option chooses it and closes the list, clicking outside closes it.
#include <string>
#include <vector>

#include "platform/runtime/Ref.h"
#include "platform/ui/Event.h"
#include "platform/ui/Selectable.h"

namespace engine::ui {

class Image;
class Text;

struct DropdownOption {
    std::string text;
    std::string sprite;  // optional picture
};

class Dropdown : public Selectable {
public:
    Event<int> onValueChanged;  // the new index, raised only when it changes
    Ref<Text> captionText;      // shows the chosen option's text
    Ref<Image> captionImage;    // shows the chosen option's sprite
    float itemHeight = 40.0f;   // canvas units per option in the pop-up list
    int itemFontSize = 20;
    int listSortOrder = 30000;  // above every ordinary canvas

    const std::vector<DropdownOption>& options() const { return options_; }
    void SetOptions(std::vector<DropdownOption> options);
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();

    // The chosen index: always within the options (0 while there are none).
    int value() const { return value_; }
    void SetValue(int index);  // clamped; raises onValueChanged when it changes
    void SetValueWithoutNotify(int index);
    // The chosen option's text, or "" while there are none.
    std::string selectedText() const;
    void RefreshShownValue();

    bool isExpanded() const;
    void Show();
    void Hide();
    // A choice by the player from the open list (or a test): sets the value and closes the list.
    void SelectOption(int index);

    void OnPointerClick(const PointerEvent& e) override;
    void Awake() override;
    void OnDisable() override;

private:
    int Clamp(int index) const;
    void Apply(int index, bool notify);

    std::vector<DropdownOption> options_;
    int value_ = 0;
    Ref<SceneObject> list_;
};

}  // namespace engine::ui
