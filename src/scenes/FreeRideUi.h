#pragma once
// UI pieces both free-ride scenes build their canvases from, on top of UiBuild.h/MenuBuild.h.
#include <functional>
#include <initializer_list>
#include <string>

#include "scenes/MenuBuild.h"

namespace scenes::freeride {

// The free-ride screens' background: opaque, so a screen shown over another hides it whole.
inline const ui::eui::Color kScreen{0.05f, 0.06f, 0.09f, 1.0f};

// A full-screen canvas of its own (a root object), opaque or dimming, shown or hidden.
engine::SceneObject& ScreenCanvas(engine::Scene& scene, const std::string& name, int sortOrder,
                                  bool shown, ui::eui::Color background = kScreen);
// The canvas's title along the top.
void Title(engine::SceneObject& canvas, const std::string& title);
// A button running `steps` in order (a move between screens is a hide and a show).
ui::eui::Button& Action(engine::SceneObject& parent, const std::string& name,
                        const std::string& caption, const ui::Box& box,
                        std::initializer_list<std::function<void()>> steps);
// The sound-effects and music on/off rows of a settings canvas (the career's toggles).
void SoundRows(engine::SceneObject& canvas, float y);

}  // namespace scenes::freeride
