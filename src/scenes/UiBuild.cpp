/*
 * Builds UI objects in layers: Label, Picture and Button all start from Element, which creates the
 * child and pins its rectangle, and then add their own component. Button also calls Label for its
 * caption. Labels and pictures are switched off as raycast targets, so one lying over a button
 * does not take the press meant for it. The returned references let the caller adjust the new
 * object or component further.
 */
#include "scenes/UiBuild.h"

#include "platform/runtime/Scene.h"

namespace scenes::ui {

SceneObject& Canvas(engine::Scene& scene, const std::string& name, int sortOrder) {
    SceneObject& obj = scene.CreateObject(name);
    auto& canvas = obj.AddComponent<eui::Canvas>();
    canvas.sortOrder = sortOrder;
    // Every window shape shows the whole 1280 x 720 layout; wider or taller windows get room
    // at the sides or above and below.
    canvas.scaleMode = eui::CanvasScaleMode::Expand;
    obj.AddComponent<eui::RectTransform>().Stretch();
    return obj;
}

SceneObject& Panel(SceneObject& parent, const std::string& name, bool active) {
    SceneObject& obj = parent.CreateChild(name);
    obj.AddComponent<eui::RectTransform>().Stretch();
    obj.SetActive(active);
    return obj;
}

SceneObject& Element(SceneObject& parent, const std::string& name, const Box& box) {
    SceneObject& obj = parent.CreateChild(name);
    obj.AddComponent<eui::RectTransform>().Pin(box.anchor, box.size, box.offset);
    return obj;
}

eui::Text& Label(SceneObject& parent, const std::string& name, const std::string& text,
                 const Box& box, int fontSize, eui::TextAnchor align) {
    auto& t = Element(parent, name, box).AddComponent<eui::Text>(text);
    t.fontSize = fontSize;
    t.alignment = align;
    t.color = eui::colors::White;
    t.raycastTarget = false;
    return t;
}

eui::Image& Picture(SceneObject& parent, const std::string& name, const Box& box, eui::Color color,
                    const std::string& sprite) {
    auto& img = Element(parent, name, box).AddComponent<eui::Image>(sprite);
    img.color = color;
    img.raycastTarget = false;
    return img;
}

eui::Button& Button(SceneObject& parent, const std::string& name, const std::string& caption,
                    const Box& box, std::function<void()> onClick) {
    SceneObject& obj = Element(parent, name, box);
    obj.AddComponent<eui::Image>().color = eui::Color{0.15f, 0.15f, 0.2f, 0.9f};
    auto& button = obj.AddComponent<eui::Button>();
    // The caption gets the button's own size, centred with no offset: on a 200 x 50 button its box
    // is 200 x 50 too, and bestFit fits the text to that box.
    auto& label = Label(obj, "Text", caption, Box{{0.5f, 0.5f}, box.size, {0, 0}}, 22);
    label.bestFit = true;
    // An empty function is not registered, because calling an empty std::function throws.
    if (onClick) button.onClick.AddListener(std::move(onClick));
    return button;
}

}  // namespace scenes::ui
