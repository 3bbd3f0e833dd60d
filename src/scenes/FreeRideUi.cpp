/*
 * Thin builders over the shared ui helpers for canvases whose background catches presses, titles,
 * sound rows and buttons that run several steps on one press.
 */
#include "scenes/FreeRideUi.h"

#include <vector>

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
    ui::Label(canvas, "Title", title, Box{{0.5f, 1.0f}, {900, 70}, {0, -110}}, 44).color =
        ui::kAccent;
}

eui::Button& Action(SceneObject& parent, const std::string& name, const std::string& caption,
                    const Box& box, std::initializer_list<std::function<void()>> steps) {
    // An initializer_list only points at a temporary array that is gone once the call ends, so the
    // steps are copied into a vector and the button's lambda holds its own copy. Empty functions
    // are skipped when pressed, since calling one would throw.
    std::vector<std::function<void()>> run(steps);
    return ui::Button(parent, name, caption, box, [run] {
        for (const auto& step : run)
            if (step) step();
    });
}

void SoundRows(SceneObject& canvas, float y) {
    ui::SoundToggle(canvas, "SoundToggle", "SOUND EFFECTS", false, y);
    ui::SoundToggle(canvas, "MusicToggle", "MUSIC", true, y - 90.0f);
}

}  // namespace scenes::freeride
