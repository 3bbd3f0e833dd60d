#pragma once
// A countdown clock for the race HUD: minutes and seconds left, stepping once per game second
// while time is left, and a best-time label.
#include <cstdint>
#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace engine {
class SceneObject;
namespace ui {
class Text;
}
}  // namespace engine

class CheckPoints;

class TimeCounter : public engine::Component {
public:
    float timeLeft = 0.0f;  // scene value
    float besttime = 0.0f;
    float Grandtotal_Time = 0.0f;
    engine::Ref<engine::ui::Text> BesttimeText;
    engine::Ref<engine::ui::Text> LapText;
    engine::Ref<engine::ui::Text> TotalLapText;
    int32_t Total_Lap = 0;  // scene value
    int32_t LapNumber = 0;
    float LapCompleteTime = 0.0f;
    float MystartTime = 0.0f;
    engine::Ref<engine::ui::Text> text;
    bool clock = false;
    float mins = 0.0f, secs = 0.0f;
    float StoreTime = 0.0f;
    engine::Ref<CheckPoints> Point;
    engine::Ref<engine::SceneObject> Flag;

    void Start() override;
    void Update() override;

    void UpdateTimer();
    void UpdateBesttime();
    void SaveBesttime() {}

    // "mm:ss" of t seconds: whole minutes and whole seconds, each at least two digits.
    static std::string FormatTime(float t);

private:
    engine::Sequence OneSecondStep();
};
