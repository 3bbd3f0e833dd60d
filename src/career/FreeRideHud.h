#pragma once
// The free ride's read-outs: the ridden bike's speed in km/h and its nitrous reserve on the
// gauge (0..100), brought up to date every frame.
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

class MainMenuController;

namespace engine::ui {
class Slider;
class Text;
}  // namespace engine::ui

class FreeRideHud : public engine::Component {
public:
    engine::Ref<MainMenuController> controller;
    engine::Ref<engine::ui::Text> speedText;
    engine::Ref<engine::ui::Slider> nitrousGauge;

    void Update() override;
};
