/*
 * Holds a chosen index into a list of options and builds the pop-up out of scene objects whenever
 * it is shown. Value changes pass through Apply or SetOptions, which clamp the index and refresh
 * the caption before raising onValueChanged, so a listener finds the caption already up to date.
 * Show makes a new list, whose item buttons lead to SelectOption and whose blocker leads to Hide;
 * Hide drops list_ and destroys the object, so nothing of a list is reused.
 */
#include "platform/ui/Dropdown.h"

#include <algorithm>
#include <string>

#include "platform/runtime/Engine.h"
#include "platform/runtime/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace engine::ui {

void Dropdown::Awake() { RefreshShownValue(); }

void Dropdown::OnDisable() {
    Selectable::OnDisable();
    Hide();
}

int Dropdown::Clamp(int index) const {
    // With no options the upper bound would be -1, below the lower one, which std::clamp does not
    // allow.
    if (options_.empty()) return 0;
    return std::clamp(index, 0, int(options_.size()) - 1);
}

void Dropdown::Apply(int index, bool notify) {
    const int next = Clamp(index);
    // Compared after clamping: with three options and value 2, SetValue(9) becomes 2 and raises
    // nothing.
    if (next == value_) return;
    value_ = next;
    RefreshShownValue();
    if (notify) onValueChanged.Invoke(value_);
}

void Dropdown::SetValue(int index) { Apply(index, true); }
void Dropdown::SetValueWithoutNotify(int index) { Apply(index, false); }

void Dropdown::SetOptions(std::vector<DropdownOption> options) {
    Hide();  // an open list would show the old entries
    options_ = std::move(options);
    const int before = value_;
    // A shorter list can pull the index down: value 4 with three new options becomes 2 and is
    // announced. If the index still fits, no event is raised even though the text behind it may
    // differ, but the caption is refreshed either way.
    value_ = Clamp(value_);
    RefreshShownValue();
    if (value_ != before) onValueChanged.Invoke(value_);
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    auto next = options_;
    for (const auto& t : texts) next.push_back(DropdownOption{t, {}});
    SetOptions(std::move(next));
}

void Dropdown::ClearOptions() { SetOptions({}); }

std::string Dropdown::selectedText() const {
    return options_.empty() ? std::string() : options_[size_t(value_)].text;
}

void Dropdown::RefreshShownValue() {
    if (Text* t = captionText.get()) t->text = selectedText();
    if (Image* img = captionImage.get()) {
        img->sprite = options_.empty() ? std::string() : options_[size_t(value_)].sprite;
        // An image without a sprite draws as a flat colour, so it is switched off instead.
        img->setEnabled(!img->sprite.empty());
    }
}

bool Dropdown::isExpanded() const {
    const SceneObject* l = list_.get();
    return l && l->activeSelf() && !l->pendingDestroy();
}

void Dropdown::OnPointerClick(const PointerEvent&) {
    if (!CanTakeInput()) return;
    if (isExpanded()) Hide();
    else Show();
}

void Dropdown::SelectOption(int index) {
    // Choosing the current option raises no event, yet the list still closes.
    SetValue(index);
    Hide();
}

void Dropdown::Show() {
    if (isExpanded() || !CanTakeInput() || options_.empty()) return;
    const RectTransform* own = rectTransform();
    if (!own) return;

    SceneObject& list = gameObject().CreateChild("Dropdown List");
    auto& lrt = list.AddComponent<RectTransform>();
    // Anchored along the dropdown's bottom edge with the pivot at the list's top, so the list
    // hangs below at the same width. Five options at 40 units make it 200 high.
    lrt.anchorMin = {0, 0};
    lrt.anchorMax = {1, 0};
    lrt.pivot = {0.5f, 1.0f};
    lrt.sizeDelta = {0, itemHeight * float(options_.size())};
    auto& lcanvas = list.AddComponent<Canvas>();
    lcanvas.overrideSorting = true;
    lcanvas.sortOrder = listSortOrder;

    // A clear sheet over the whole canvas under the list: a click beside the list lands on it
    // and closes the list instead of pressing what lies behind.
    SceneObject& blocker = list.CreateChild("Blocker");
    auto& brt = blocker.AddComponent<RectTransform>();
    // Read after the list's anchors and size are set, since the rectangle is computed from them.
    const Rect listRect = lrt.canvasRect();
    const Canvas* root = canvas() ? canvas()->rootCanvas() : nullptr;
    const Rect whole = root ? root->rect() : listRect;
    brt.anchorMin = brt.anchorMax = {0, 0};
    brt.pivot = {0, 0};
    // The blocker is laid out from the list's bottom-left corner, so this offset carries it back
    // to the canvas corner. With the list at (300, 200) and the canvas at (0, 0) it is (-300,
    // -200).
    brt.anchoredPosition = whole.min() - listRect.min();
    brt.sizeDelta = whole.size();
    blocker.AddComponent<Image>().color = colors::Clear;
    Ref<Dropdown> self(this);
    blocker.AddComponent<Button>().onClick.AddListener([self] {
        if (Dropdown* d = self.get()) d->Hide();
    });

    list.AddComponent<Image>().color = colors::White;  // the list's background

    for (size_t i = 0; i < options_.size(); ++i) {
        SceneObject& item = list.CreateChild("Item " + std::to_string(i));
        auto& irt = item.AddComponent<RectTransform>();
        irt.anchorMin = {0, 1};
        irt.anchorMax = {1, 1};
        irt.pivot = {0.5f, 1.0f};
        irt.sizeDelta = {0, itemHeight};
        // Items stack downwards from the list's top edge: at 40 units each, item 2 starts 80 below
        // it.
        irt.anchoredPosition = {0, -itemHeight * float(i)};
        auto& bg = item.AddComponent<Image>();
        auto& button = item.AddComponent<Button>();
        button.targetGraphic = &bg;
        const int index = int(i);
        button.onClick.AddListener([self, index] {
            if (Dropdown* d = self.get()) d->SelectOption(index);
        });
        SceneObject& label = item.CreateChild("Item Label");
        label.AddComponent<RectTransform>().Stretch();
        auto& text = label.AddComponent<Text>(options_[i].text);
        text.fontSize = itemFontSize;
        text.alignment = TextAnchor::MiddleLeft;
        // The label covers the whole item, so it lets the pointer through to the item's own
        // background and button.
        text.raycastTarget = false;
        if (int(i) == value_) text.fontStyle = FontStyle::Bold;
    }
    list_ = &list;
}

void Dropdown::Hide() {
    SceneObject* l = list_.get();
    // Cleared before anything else, so the dropdown counts as closed straight away and a repeated
    // Hide returns early.
    list_.reset();
    if (!l) return;
    // Hidden at once, removed at the end of the frame: Hide may run inside an item's own click.
    l->SetActive(false);
    if (Engine* e = Engine::CurrentOrNull()) e->Destroy(l);
}

}  // namespace engine::ui
