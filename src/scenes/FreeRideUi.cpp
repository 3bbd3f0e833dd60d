#include "scenes/FreeRideUi.h"

#include <vector>

#include "career/SoundManager.h"
#include "platform/runtime/Scene.h"

namespace scenes::freeride {

using engine::Ref;
using engine::SceneObject;
namespace eui = engine::ui;
using ui::Box;

SceneObject& ScreenCanvas(engine::Scene& scene, const std::string& name, int sortOrder, bool shown,
                          eui::Color background) {
    SceneObject& canvas = ui::Canvas(scene, name, sortOrder);
    auto& image = canvas.AddComponent<eui::Image>();
    image.color = background;
    image.raycastTarget = true;  // nothing behind it can be pressed
    canvas.SetActive(shown);
    return canvas;
}

void Title(SceneObject& canvas, const std::string& title) {
    ui::Label(canvas, "Title", title, Box{{0.5f, 1.0f}, {900, 70}, {0, -110}}, 44).color = ui::kAccent;
}

eui::Button& Action(SceneObject& parent, const std::string& name, const std::string& caption,
                    const Box& box, std::initializer_list<std::function<void()>> steps) {
    std::vector<std::function<void()>> run(steps);
    return ui::Button(parent, name, caption, box, [run] {
        for (const auto& step : run)
            if (step) step();
    });
}

namespace {

void SoundRow(SceneObject& canvas, const char* name, const char* caption, bool music, float y) {
    SceneObject& row = ui::Element(canvas, name, Box{{0.5f, 0.5f}, {600, 70}, {0, y}});
    ui::Label(row, "Label", caption, Box{{0, 0.5f}, {300, 60}, {150, 0}}, 30,
              eui::TextAnchor::MiddleLeft);
    auto& widget = row.AddComponent<SoundManager>();
    widget.isMusic = music;
    const int key = music ? SoundManager::kMusicKey : SoundManager::kSoundKey;
    auto& on = ui::Button(row, "On", "ON", Box{{1, 0.5f}, {160, 60}, {-90, 0}},
                          [&widget, key] { widget.ONButton(key); });
    on.gameObject().GetComponent<eui::Image>()->color = eui::Color{0.1f, 0.6f, 0.2f, 1.0f};
    auto& off = ui::Button(row, "Off", "OFF", Box{{1, 0.5f}, {160, 60}, {-90, 0}},
                           [&widget, key] { widget.OFFButton(key); });
    off.gameObject().SetActive(false);
    widget.ON = Ref<eui::Button>(&on);
    widget.OFF = Ref<eui::Button>(&off);
}

}  // namespace

void SoundRows(SceneObject& canvas, float y) {
    SoundRow(canvas, "SoundToggle", "SOUND EFFECTS", false, y);
    SoundRow(canvas, "MusicToggle", "MUSIC", true, y - 90.0f);
}

}  // namespace scenes::freeride
