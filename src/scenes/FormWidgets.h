#pragma once
// Settings-screen controls built on UiBuild.h: a check box toggle, a drop-down, a volume
// slider and a gauge (a filled bar).
#include <string>
#include <vector>

#include "platform/ui/Dropdown.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "scenes/UiBuild.h"

namespace scenes::ui {

// A box with a check mark ("Checkmark") and a caption to its right.
eui::Toggle& CheckBox(SceneObject& parent, const std::string& name, const std::string& caption,
                      const Box& box);
// A drop-down showing its choice in a "Label" child.
eui::Dropdown& Choice(SceneObject& parent, const std::string& name, const Box& box,
                      const std::vector<std::string>& options);
// A slider the player drags, from 0 to 1, with its fill.
eui::Slider& Level(SceneObject& parent, const std::string& name, const Box& box);
// A filled bar on a dark track; the returned image's fill amount is the value.
eui::Image& Gauge(SceneObject& parent, const std::string& name, const Box& box, eui::Color fill);

}  // namespace scenes::ui
