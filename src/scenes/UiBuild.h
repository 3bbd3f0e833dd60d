#pragma once
// Small helpers the scene builders use to lay out UI: panels, labels, images and buttons with
// rect layout in the canvas's reference units (1280 x 720).
#include <functional>
#include <string>

#include "platform/runtime/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace scenes::ui {

using engine::SceneObject;
using engine::Vec2;
namespace eui = engine::ui;

// A box inside the parent: anchor point (0..1 of the parent), size and offset from the anchor.
struct Box {
    Vec2 anchor{0.5f, 0.5f};
    Vec2 size{100.0f, 40.0f};
    Vec2 offset{0.0f, 0.0f};
};

SceneObject& Canvas(engine::Scene& scene, const std::string& name, int sortOrder = 0);
// Fills the parent.
SceneObject& Panel(SceneObject& parent, const std::string& name, bool active = true);
SceneObject& Element(SceneObject& parent, const std::string& name, const Box& box);
eui::Text& Label(SceneObject& parent, const std::string& name, const std::string& text,
                 const Box& box, int fontSize = 24,
                 eui::TextAnchor align = eui::TextAnchor::MiddleCenter);
eui::Image& Picture(SceneObject& parent, const std::string& name, const Box& box, eui::Color color,
                    const std::string& sprite = "");
// A button with a centred caption child named "Text".
eui::Button& Button(SceneObject& parent, const std::string& name, const std::string& caption,
                    const Box& box, std::function<void()> onClick = {});

}  // namespace scenes::ui
