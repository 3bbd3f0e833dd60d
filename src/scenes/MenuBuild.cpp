/*
 * Builds pieces of the menus in code: background sheets, stat bars, sound switches and text
 * fields. Each builder creates an object under the given parent, adds its components and then
 * links them by reference, so the parts have to exist before the linking. ShownWithScreen stands
 * apart as a component that passes its own enabling and disabling on to a companion object.
 */
#include "scenes/MenuBuild.h"

#include "career/SoundManager.h"
#include "platform/runtime/SceneObject.h"

namespace scenes::ui {

SceneObject& Sheet(SceneObject& parent, const std::string& name, bool active,
                   eui::Color background) {
    SceneObject& obj = Panel(parent, name, active);
    auto& img = obj.AddComponent<eui::Image>();
    img.color = background;
    // The background takes presses itself, so they do not fall through to what lies behind the
    // sheet.
    img.raycastTarget = true;
    return obj;
}

eui::Slider& Bar(SceneObject& parent, const std::string& name, const Box& box, float max) {
    SceneObject& obj = Element(parent, name, box);
    obj.AddComponent<eui::Image>().color = eui::Color{0.15f, 0.15f, 0.18f, 1.0f};
    auto& slider = obj.AddComponent<eui::Slider>();
    slider.SetRange(0.0f, max);
    slider.SetWholeNumbers(true);
    slider.interactable = false;  // shows a stat; the player changes it by upgrading
    // The fill is 4 smaller each way and centred, leaving a border of 2: a 300 x 30 bar gets a 296
    // x 26 fill.
    auto& fill = Picture(
        obj, "Fill", Box{{0.5f, 0.5f}, {box.size.x - 4.0f, box.size.y - 4.0f}, {0, 0}}, kAccent);
    fill.type = eui::ImageType::Filled;
    slider.fillImage = engine::Ref<eui::Image>(&fill);
    return slider;
}

void SoundToggle(SceneObject& parent, const std::string& name, const std::string& caption,
                 bool music, float y) {
    SceneObject& row = Element(parent, name, Box{{0.5f, 0.5f}, {600, 70}, {0, y}});
    Label(row, "Label", caption, Box{{0, 0.5f}, {300, 60}, {150, 0}}, 30,
          eui::TextAnchor::MiddleLeft);
    auto& widget = row.AddComponent<SoundManager>();
    widget.isMusic = music;
    const int key = music ? SoundManager::kMusicKey : SoundManager::kSoundKey;
    // The handlers keep a reference to the row's SoundManager, so it must live as long as the
    // buttons do.
    auto& on = Button(row, "On", "ON", Box{{1, 0.5f}, {160, 60}, {-90, 0}},
                      [&widget, key] { widget.ONButton(key); });
    on.gameObject().GetComponent<eui::Image>()->color = eui::Color{0.1f, 0.6f, 0.2f, 1.0f};
    auto& off = Button(row, "Off", "OFF", Box{{1, 0.5f}, {160, 60}, {-90, 0}},
                       [&widget, key] { widget.OFFButton(key); });
    // Both buttons occupy the same spot, so only one may be active at a time; the row starts out
    // showing ON.
    off.gameObject().SetActive(false);
    widget.ON = engine::Ref<eui::Button>(&on);
    widget.OFF = engine::Ref<eui::Button>(&off);
}

eui::InputField& TextField(SceneObject& parent, const std::string& name,
                           const std::string& placeholder, const Box& box, int characterLimit) {
    SceneObject& obj = Element(parent, name, box);
    obj.AddComponent<eui::Image>().color = eui::Color{1.0f, 1.0f, 1.0f, 0.95f};
    // Text and placeholder share one box, 20 narrower than the field, which leaves a margin of 10
    // on either side.
    auto& text = Label(obj, "Text", "", Box{{0.5f, 0.5f}, {box.size.x - 20.0f, box.size.y}, {0, 0}},
                       26, eui::TextAnchor::MiddleLeft);
    text.color = eui::Color{0.1f, 0.1f, 0.1f, 1.0f};
    auto& hint = Label(obj, "Placeholder", placeholder,
                       Box{{0.5f, 0.5f}, {box.size.x - 20.0f, box.size.y}, {0, 0}}, 26,
                       eui::TextAnchor::MiddleLeft);
    hint.color = eui::Color{0.5f, 0.5f, 0.5f, 1.0f};
    auto& field = obj.AddComponent<eui::InputField>();
    field.textComponent = engine::Ref<eui::Text>(&text);
    field.placeholder = engine::Ref<eui::Graphic>(&hint);
    field.characterLimit = characterLimit;
    return field;
}

}  // namespace scenes::ui

namespace scenes {

// An empty companion reference is allowed, and then nothing happens.
void ShownWithScreen::OnEnable() {
    if (engine::SceneObject* c = companion.get()) c->SetActive(true);
}

void ShownWithScreen::OnDisable() {
    if (engine::SceneObject* c = companion.get()) c->SetActive(false);
}

}  // namespace scenes
