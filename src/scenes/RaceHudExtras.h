#pragma once
// HUD pieces over the race's own HUD, on their own canvas: a minimap of the track with a dot
// for every racer (the player's larger and yellow), a speed dial with its needle and the speed
// in km/h, and the player's position as an ordinal ("3rd") with the last lap read as
// "1:05.57". Shown exactly while the race panel is.
#include <string>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"

namespace engine {
class Scene;
class SceneObject;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace scenes {

struct CentreLine;

// "1st", "2nd", "3rd", "4th", ..., "11th", "12th", "13th", "21st", ...; empty below 1.
std::string Ordinal(int position);
// Minutes, seconds and hundredths: "1:05.57"; "--:--" for no time (0 or less, not finite).
std::string LapTimeText(float seconds);

// Maps the track's ground plane into a square of `size` units, north up, keeping its shape.
class MinimapProjection {
public:
    MinimapProjection() = default;
    MinimapProjection(const std::vector<engine::Vec3>& points, float size);
    // Offset from the square's centre, in UI units (y up).
    engine::Vec2 operator()(engine::Vec3 world) const;

private:
    engine::Vec2 centre_{0.0f};
    float scale_ = 1.0f;
};

class RaceMinimap : public engine::Component {
public:
    void LateUpdate() override;

    MinimapProjection projection;
    engine::Ref<engine::SceneObject> panel;  // holds the dots
    engine::Ref<engine::SceneObject> shown;  // the extras' panel, shown with the race panel
    int dotsDrawn() const { return int(dots_.size()); }

private:
    struct Dot {
        engine::Ref<engine::SceneObject> racer;
        engine::Ref<engine::SceneObject> dot;
    };
    std::vector<Dot> dots_;
};

class RaceSpeedGauge : public engine::Component {
public:
    void LateUpdate() override;

    float dialMaxKmh = 200.0f;
    engine::Ref<engine::SceneObject> needle;
    engine::Ref<engine::ui::Image> arc;
    engine::Ref<engine::ui::Text> speed, gear, position, lastLap;
    float shownKmh() const { return kmh_; }
    // The race HUD's own speed read-outs, by path under the race's canvas; hidden while the
    // dial shows.
    static constexpr const char* kReplacedReadouts[] = {"RacePanel/AfterRaceStart/BikeSpeed",
                                                        "RacePanel/AfterRaceStart/SpeedUnit",
                                                        "RacePanel/Speedometer"};

private:
    void HideOtherReadouts();

    float kmh_ = 0.0f;
    engine::Vec3 last_{0.0f};
    bool hasLast_ = false;
};

// Adds the "RaceHudExtras" canvas with the minimap and the dial (once per scene).
void AddRaceHudExtras(engine::Scene& scene, const CentreLine& line);

}  // namespace scenes
