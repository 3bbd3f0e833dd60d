/*
 * Builds settings controls as small object trees: an element under the parent takes the control
 * component, and child images or labels show its state. The control is handed a reference to the
 * child it drives, and the caller gets back the control, or for a gauge the fill image itself.
 * Child offsets are worked out to the child's centre, measured from its anchor.
 */
#include "scenes/FormWidgets.h"

namespace scenes::ui {

namespace {
const eui::Color kTrack{0.15f, 0.15f, 0.18f, 1.0f};
const eui::Color kControl{0.15f, 0.15f, 0.2f, 0.9f};
const eui::Color kFill{0.95f, 0.2f, 0.15f, 1.0f};
}  // namespace

eui::Toggle& CheckBox(SceneObject& parent, const std::string& name, const std::string& caption,
                      const Box& box) {
    SceneObject& obj = Element(parent, name, box);
    const float side = box.size.y;
    SceneObject& square = Element(obj, "Box", Box{{0, 0.5f}, {side, side}, {side * 0.5f, 0}});
    auto& background = square.AddComponent<eui::Image>();
    background.color = kControl;
    auto& mark = Picture(square, "Checkmark", Box{{0.5f, 0.5f}, {side * 0.7f, side * 0.7f}, {0, 0}},
                         kFill, "checkmark");
    // The caption takes the width left after the square and a gap of 12. In a 300 by 40 row it is
    // 248 wide with its centre at 52 + 124 = 176, so it runs from 52 to the row's right edge at
    // 300.
    Label(obj, "Label", caption,
          Box{{0, 0.5f},
              {box.size.x - side - 12.0f, side},
              {side + 12.0f + (box.size.x - side - 12.0f) * 0.5f, 0}},
          24, eui::TextAnchor::MiddleLeft);
    // The whole row takes the press.
    obj.AddComponent<eui::Image>().color = eui::Color{0, 0, 0, 0};
    auto& toggle = obj.AddComponent<eui::Toggle>();
    toggle.graphic = engine::Ref<eui::Graphic>(&mark);
    // The mark starts hidden so that a new box reads as unticked.
    mark.setEnabled(false);
    return toggle;
}

eui::Dropdown& Choice(SceneObject& parent, const std::string& name, const Box& box,
                      const std::vector<std::string>& options) {
    SceneObject& obj = Element(parent, name, box);
    obj.AddComponent<eui::Image>().color = kControl;
    auto& caption =
        Label(obj, "Label", "", Box{{0.5f, 0.5f}, {box.size.x - 20.0f, box.size.y}, {0, 0}}, 24);
    auto& dropdown = obj.AddComponent<eui::Dropdown>();
    dropdown.captionText = engine::Ref<eui::Text>(&caption);
    dropdown.AddOptions(options);
    return dropdown;
}

eui::Slider& Level(SceneObject& parent, const std::string& name, const Box& box) {
    SceneObject& obj = Element(parent, name, box);
    obj.AddComponent<eui::Image>().color = kTrack;
    auto& slider = obj.AddComponent<eui::Slider>();
    slider.SetRange(0.0f, 1.0f);
    // Inset by 2 on each side, so a rim of the track stays visible: a 200 by 20 slider gets a 196
    // by 16 fill.
    auto& fill = Picture(obj, "Fill",
                         Box{{0.5f, 0.5f}, {box.size.x - 4.0f, box.size.y - 4.0f}, {0, 0}}, kFill);
    fill.type = eui::ImageType::Filled;
    slider.fillImage = engine::Ref<eui::Image>(&fill);
    return slider;
}

eui::Image& Gauge(SceneObject& parent, const std::string& name, const Box& box, eui::Color fill) {
    SceneObject& obj = Element(parent, name, box);
    obj.AddComponent<eui::Image>().color = kTrack;
    // A gauge is only looked at, so its track must not catch presses.
    obj.GetComponent<eui::Image>()->raycastTarget = false;
    auto& bar = Picture(obj, "Fill",
                        Box{{0.5f, 0.5f}, {box.size.x - 4.0f, box.size.y - 4.0f}, {0, 0}}, fill);
    bar.type = eui::ImageType::Filled;
    bar.setFillAmount(0.0f);
    return bar;
}

}  // namespace scenes::ui
