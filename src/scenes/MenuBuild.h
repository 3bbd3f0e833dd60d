#pragma once
// Building blocks of the front-end scenes (first scene and career menu) on top of UiBuild.h:
// full-screen sheets that cover what lies below, stat bars, text fields, and a component that
// keeps a 3D stage shown exactly while its screen is.
#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "scenes/UiBuild.h"

namespace scenes::ui {

inline const eui::Color kSheet{0.05f, 0.06f, 0.09f, 0.96f};
inline const eui::Color kDimmer{0.0f, 0.0f, 0.0f, 0.7f};
inline const eui::Color kAccent{0.95f, 0.2f, 0.15f, 1.0f};
inline const eui::Color kGold{1.0f, 0.8f, 0.2f, 1.0f};
// Screens in front of a 3D stage: light enough for the models to show through.
inline const eui::Color kStageBackdrop{0.05f, 0.06f, 0.09f, 0.25f};

// A panel filling its parent with an opaque (or dimming) background that takes pointer hits, so
// nothing behind it can be pressed while it is shown.
SceneObject& Sheet(SceneObject& parent, const std::string& name, bool active,
                   eui::Color background = kSheet);
// A read-only bar from 0 to `max` (the garage's stats).
eui::Slider& Bar(SceneObject& parent, const std::string& name, const Box& box, float max);
// One on/off row of the sound settings (sound effects, or music when `music`), centred `y`
// above the middle: its label and the career's toggle with its ON and OFF buttons.
void SoundToggle(SceneObject& parent, const std::string& name, const std::string& caption,
                 bool music, float y);
// A one-line text field with a placeholder.
eui::InputField& TextField(SceneObject& parent, const std::string& name,
                           const std::string& placeholder, const Box& box, int characterLimit);

}  // namespace scenes::ui

namespace scenes {

// Keeps a companion object (a 3D stage: the garage's bikes, the riders) active exactly while the
// object it sits on is active, so the models show only with their screen.
class ShownWithScreen : public engine::Component {
public:
    engine::Ref<engine::SceneObject> companion;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace scenes
