/*
 * Draws a minimap, speed dial, race position and last lap time on a canvas of its own.
 * AddRaceHudExtras builds the elements and hands references to two components on that canvas,
 * RaceMinimap and RaceSpeedGauge, whose LateUpdate methods then follow the racers frame by frame.
 * Both learn from the RaceUI singleton whether the race panel is showing and who the player is.
 * RaceMinimap alone switches the shared Shown panel; RaceSpeedGauge just stops updating while the
 * race panel is hidden. Track dots and racer dots go through the same MinimapProjection, so they
 * line up.
 */
#include "scenes/RaceHudExtras.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "kit/VehicleController.h"
#include "platform/packages/BikePhysicsController.h"
#include "platform/render/WorldTextRenderer.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Scene.h"
#include "platform/runtime/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "race/RaceUI.h"
#include "race/Statistics.h"
#include "scenes/TrackMeshes.h"
#include "scenes/UiBuild.h"

namespace scenes {

using engine::Ref;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
namespace eui = engine::ui;
using ui::Box;

namespace {

constexpr const char* kCanvasName = "RaceHudExtras";
constexpr float kMapSize = 190.0f;
constexpr float kDialSweep = 180.0f;  // degrees: zero on the left, the top speed on the right
const eui::Color kBack{0.0f, 0.0f, 0.0f, 0.45f};
const eui::Color kPlayer{1.0f, 0.85f, 0.1f, 1.0f};
const eui::Color kRival{0.95f, 0.95f, 0.95f, 1.0f};

// Tests activeInHierarchy, so a panel under a hidden parent counts as hidden. With no RaceUI or no
// panel the answer is false, which hides the extras.
bool RaceShowing() {
    const Kestrix::RaceUI* hud = Kestrix::RaceUI::instance.get();
    const SceneObject* panel = hud ? hud->racePanel.get() : nullptr;
    return panel && panel->activeInHierarchy();
}

const Kestrix::Statistics* Player() {
    const Kestrix::RaceUI* hud = Kestrix::RaceUI::instance.get();
    return hud ? hud->player.get() : nullptr;
}

}  // namespace

std::string Ordinal(int n) {
    if (n < 1) return "";
    const int tens = n % 100;
    const char* suffix = "th";
    // 11, 12 and 13 keep "th" in each hundred: 111 gives 11 here and stays "111th", while 121
    // gives 21 and becomes "121st".
    if (tens < 11 || tens > 13) {
        if (n % 10 == 1) suffix = "st";
        if (n % 10 == 2) suffix = "nd";
        if (n % 10 == 3) suffix = "rd";
    }
    return std::to_string(n) + suffix;
}

std::string LapTimeText(float seconds) {
    if (!std::isfinite(seconds) || seconds <= 0.0f) return "--:--";
    // Rounding to whole hundredths before splitting lets the carry reach the minutes: 59.996
    // becomes 6000 and prints "1:00.00", not "0:60.00".
    const long hundredths = std::lround(double(seconds) * 100.0);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld.%02ld", hundredths / 6000, hundredths / 100 % 60,
                  hundredths % 100);
    return text;
}

MinimapProjection::MinimapProjection(const std::vector<Vec3>& points, float size) {
    if (points.empty()) return;
    Vec2 lo(points.front().x, points.front().z), hi = lo;
    for (const Vec3& p : points) {
        lo = glm::min(lo, Vec2(p.x, p.z));
        hi = glm::max(hi, Vec2(p.x, p.z));
    }
    centre_ = 0.5f * (lo + hi);
    // The longer side sets one scale for both axes, which keeps the track's shape. A track 400 by
    // 300 with size 190 gets 0.475, and its longer side spans -95 to 95. The floor of 1 prevents
    // division by zero when the points coincide.
    const float extent = std::max({hi.x - lo.x, hi.y - lo.y, 1.0f});
    scale_ = size / extent;
}

Vec2 MinimapProjection::operator()(Vec3 world) const {
    return (Vec2(world.x, world.z) - centre_) * scale_;
}

// Runs on the canvas rather than on the Shown panel it toggles, so it can also switch that panel
// back on.
void RaceMinimap::LateUpdate() {
    SceneObject* holder = panel.get();
    if (!holder) return;
    const bool showing = RaceShowing();
    if (SceneObject* s = shown.get(); s && s->activeSelf() != showing) s->SetActive(showing);
    if (!showing) return;
    const Kestrix::Statistics* player = Player();
    // Gathered afresh on each update, from root objects that carry Statistics themselves; a racer
    // nested under another object gets no dot. The raw pointers are used within this call only.
    std::vector<Kestrix::Statistics*> racers;
    for (const auto& root : gameObject().scene()->roots())
        if (auto* s = root->GetComponent<Kestrix::Statistics>()) racers.push_back(s);
    // Racers gone from the scene lose their dots; new ones get one.
    dots_.erase(std::remove_if(dots_.begin(), dots_.end(),
                               [](Dot& d) {
                                   if (d.racer) return false;
                                   if (SceneObject* dot = d.dot.get())
                                       engine::Engine::Current().Destroy(dot);
                                   return true;
                               }),
                dots_.end());
    for (Kestrix::Statistics* s : racers) {
        SceneObject* racer = &s->gameObject();
        auto it = std::find_if(dots_.begin(), dots_.end(),
                               [&](const Dot& d) { return d.racer.get() == racer; });
        if (it == dots_.end()) {
            const bool mine = s == player;
            const float size = mine ? 11.0f : 7.0f;
            SceneObject& dot = ui::Element(*holder, mine ? "PlayerDot" : "RacerDot",
                                           Box{{0.5f, 0.5f}, {size, size}, {0, 0}});
            dot.AddComponent<eui::Image>("disc").color = mine ? kPlayer : kRival;
            dots_.push_back(Dot{Ref<SceneObject>(racer), Ref<SceneObject>(&dot)});
            // push_back may have moved the vector's storage, so the iterator is taken again.
            it = dots_.end() - 1;
        }
        if (SceneObject* dot = it->dot.get())
            if (auto* rect = dot->GetComponent<eui::RectTransform>())
                rect->anchoredPosition = projection(racer->transform().position());
    }
}

// Repeated on each update while the dial shows, so a read-out that gets switched on again is
// hidden once more. Nothing here turns them back on.
void RaceSpeedGauge::HideOtherReadouts() {
    const Kestrix::RaceUI* hud = Kestrix::RaceUI::instance.get();
    if (!hud) return;
    for (const char* path : kReplacedReadouts)
        if (SceneObject* other = hud->gameObject().Find(path); other && other->activeSelf())
            other->SetActive(false);
}

// Picks a speed source by what the racer carries, eases kmh_ towards that reading, then drives
// needle, arc and label from kmh_.
void RaceSpeedGauge::LateUpdate() {
    const Kestrix::Statistics* player = Player();
    if (!player || !RaceShowing()) return;
    HideOtherReadouts();
    const SceneObject& racer = player->gameObject();
    float kmh = 0.0f;
    std::string gearText;
    const float dt = engine::Engine::Current().time().deltaTime;
    if (const auto* bike = racer.GetComponent<engine::BikePhysicsController>()) {
        kmh = bike->currentSpeed;
        // Room above the bike's top speed for a nitrous boost, in whole tens.
        dialMaxKmh =
            std::ceil((bike->maxSpeed + engine::BikePhysicsController::kBoostSpeed) / 10.0f) *
            10.0f;
    } else if (const auto* vehicle = racer.GetComponent<Kestrix::VehicleController>()) {
        // The dial works in km/h, so 100 mph becomes 160.9. This branch leaves dialMaxKmh at its
        // current value, 200 by default.
        kmh =
            vehicle->currentSpeed * (vehicle->speedUnit == Kestrix::SpeedUnit::MPH ? 1.609f : 1.0f);
        gearText = vehicle->currentGear < 0 ? "R" : std::to_string(vehicle->currentGear);
    } else if (dt > 0.0f) {
        // With neither controller, speed comes from the distance moved: 0.5 m in 0.02 s is 25 m/s,
        // or 90 km/h. The first pass has no earlier position and only records one.
        const Vec3 at = racer.transform().position();
        if (hasLast_) kmh = glm::distance(at, last_) / dt * 3.6f;
        last_ = at;
        hasLast_ = true;
    }
    // A negative speed reads as positive. At 60 frames a second the easing below closes a fifth of
    // the gap per frame; its cap of 1 prevents overshoot on long frames, and a dt of 0 holds the
    // shown speed.
    kmh = std::abs(kmh);
    // A touch of smoothing so the needle does not jitter with every bump.
    kmh_ += (kmh - kmh_) * std::min(1.0f, dt * 12.0f);
    // Clamped so needle and arc stop at the dial's end; the printed number is not clamped and can
    // read higher. Share 0 turns the needle to 90 degrees (left), 0.5 to 0 (up) and 1 to -90
    // (right).
    const float share = std::clamp(kmh_ / dialMaxKmh, 0.0f, 1.0f);
    if (SceneObject* n = needle.get())
        n->transform().setLocalEulerAngles(Vec3(0, 0, 90.0f - kDialSweep * share));
    if (eui::Image* a = arc.get()) a->setFillAmount(share * kDialSweep / 360.0f);
    if (eui::Text* t = speed.get()) t->text = std::to_string(int(std::lround(kmh_))) + " km/h";
    if (eui::Text* t = gear.get()) t->text = gearText;
    if (eui::Text* t = position.get()) t->text = Ordinal(player->rank);
    if (eui::Text* t = lastLap.get())
        t->text =
            player->prevLapCounter > 0.0f ? "Last lap " + LapTimeText(player->prevLapCounter) : "";
}

void AddRaceHudExtras(engine::Scene& scene, const CentreLine& line) {
    for (const auto& r : scene.roots())
        if (r->name() == kCanvasName) return;
    // Under the race's own canvas, so its pause and results screens cover this.
    SceneObject& canvas = ui::Canvas(scene, kCanvasName, 9);
    SceneObject& shown = ui::Panel(canvas, "Shown", false);

    SceneObject& map =
        ui::Element(shown, "Minimap", Box{{1, 0.5f}, {kMapSize + 20, kMapSize + 20}, {-125, 40}});
    map.AddComponent<eui::Image>("rounded").color = kBack;
    map.AddComponent<engine::WorldTextKeepOut>();
    // The dots' square is 20 units smaller than its backing, leaving a 10-unit margin, and is
    // anchored at the centre because the projection gives offsets from there.
    SceneObject& dots = ui::Element(map, "Dots", Box{{0.5f, 0.5f}, {kMapSize, kMapSize}, {0, 0}});
    auto& minimap = canvas.AddComponent<RaceMinimap>();
    minimap.projection = MinimapProjection(line.position, kMapSize);
    minimap.panel = Ref<SceneObject>(&dots);
    minimap.shown = Ref<SceneObject>(&shown);
    // The track as a chain of small dots, about 100 round the lap.
    const size_t step = std::max<size_t>(1, line.size() / 110);
    for (size_t i = 0; i < line.size(); i += step) {
        SceneObject& d = ui::Element(
            dots, "Track", Box{{0.5f, 0.5f}, {5, 5}, minimap.projection(line.position[i])});
        d.AddComponent<eui::Image>("disc").color = eui::Color{0.75f, 0.78f, 0.82f, 0.9f};
    }

    // The dial: a dark disc, the swept arc in orange, the needle, and the numbers under it.
    SceneObject& dial = ui::Element(shown, "SpeedDial", Box{{1, 0}, {150, 150}, {-470, 95}});
    dial.AddComponent<eui::Image>("circle").color = kBack;
    dial.AddComponent<engine::WorldTextKeepOut>();
    auto& gauge = canvas.AddComponent<RaceSpeedGauge>();
    eui::Image& arc = ui::Picture(dial, "Arc", Box{{0.5f, 0.5f}, {136, 136}, {0, 0}},
                                  eui::Color{1.0f, 0.45f, 0.1f, 0.85f}, "ring");
    // The radial fill covers a full circle, so the dial's 180 degrees use fill amounts from 0 to
    // 0.5.
    arc.type = eui::ImageType::Filled;
    arc.fillMethod = eui::FillMethod::Radial360;
    arc.fillOrigin = 3;  // from the left, over the top
    arc.fillClockwise = true;
    arc.setFillAmount(0.0f);
    gauge.arc = Ref<eui::Image>(&arc);
    // The needle turns about its foot, at the dial's centre.
    eui::Image& hand = ui::Picture(dial, "Needle", Box{{0.5f, 0.5f}, {5, 60}, {0, 0}},
                                   eui::Color{1, 0.2f, 0.15f, 1});
    hand.gameObject().GetComponent<eui::RectTransform>()->pivot = Vec2(0.5f, 0.0f);
    gauge.needle = Ref<SceneObject>(&hand.gameObject());
    gauge.speed =
        Ref<eui::Text>(&ui::Label(dial, "Speed", "0 km/h", Box{{0.5f, 0}, {146, 34}, {0, 30}}, 26));
    gauge.speed->color = eui::Color{1, 1, 1, 1};
    // The gear, for vehicles that have gears (the kit's cars and bikes).
    gauge.gear =
        Ref<eui::Text>(&ui::Label(dial, "Gear", "", Box{{0.5f, 0.5f}, {40, 24}, {0, -20}}, 18));
    gauge.gear->color = eui::Color{1.0f, 0.8f, 0.5f, 1};
    gauge.position = Ref<eui::Text>(
        &ui::Label(shown, "Position", "", Box{{1, 0.5f}, {200, 44}, {-125, -95}}, 34));
    gauge.position->color = eui::Color{1, 1, 1, 1};
    gauge.lastLap = Ref<eui::Text>(
        &ui::Label(shown, "LastLap", "", Box{{1, 0.5f}, {210, 28}, {-125, -130}}, 18));
    gauge.lastLap->color = eui::Color{1, 1, 1, 1};
}

}  // namespace scenes
