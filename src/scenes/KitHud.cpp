/*
 * Adds the kit-only widgets to a race canvas whose panels already exist. BuildKitHud treats the
 * RaceUI's own object as the canvas and finds "RacePanel", "RaceCompletePanel" and "ReplayPanel"
 * by name, so those must be built before it runs; widgets for a panel that is not found are
 * skipped. The read-outs start as empty labels whose references go into the RaceUI's driftUI and
 * vehicleUI, and no text is written to them here. The buttons hold no recorder; they look one up
 * when pressed.
 */
#include "scenes/KitHud.h"

#include "platform/runtime/Scene.h"
#include "platform/runtime/SceneObject.h"
#include "race/RaceUI.h"
#include "race/ReplayManager.h"
#include "scenes/UiBuild.h"

namespace scenes {

using engine::Ref;
using engine::SceneObject;
namespace eui = engine::ui;
using ui::Box;

namespace {

Ref<eui::Text> T(eui::Text& t) { return Ref<eui::Text>(&t); }
const eui::Color kDim{0.0f, 0.0f, 0.0f, 0.55f};

// The replay screen's buttons act on the scene's recorder, whichever that is when pressed.
void OnReplay(void (Kestrix::ReplayManager::*op)()) {
    // With no recorder in the scene the press does nothing.
    if (Kestrix::ReplayManager* replay = Kestrix::ReplayManager::instance.get()) (replay->*op)();
}

void BuildDriftPanel(SceneObject& racePanel, Kestrix::RaceUI& hud) {
    SceneObject& panel =
        ui::Element(racePanel, "DriftPanel", Box{{0.5f, 1}, {520, 200}, {0, -200}});
    // Hidden from the start; the reference stored next is what lets the RaceUI switch it on.
    panel.SetActive(false);
    hud.driftUI.driftPanel = Ref<SceneObject>(&panel);
    auto& d = hud.driftUI;
    d.totalDriftPoints =
        T(ui::Label(panel, "TotalDriftPoints", "", Box{{0.5f, 1}, {520, 44}, {0, -22}}, 36));
    d.currentDriftPoints =
        T(ui::Label(panel, "CurrentDriftPoints", "", Box{{0.5f, 1}, {520, 36}, {0, -64}}, 28));
    d.driftMultiplier =
        T(ui::Label(panel, "DriftMultiplier", "", Box{{0.5f, 1}, {520, 32}, {0, -98}}, 26));
    d.driftStatus =
        T(ui::Label(panel, "DriftStatus", "", Box{{0.5f, 1}, {520, 36}, {0, -134}}, 30));
    SceneObject& medals = ui::Element(panel, "Medals", Box{{0.5f, 1}, {520, 28}, {0, -178}});
    // Three labels 170 wide at -175, 0 and 175 leave gaps of 5 and fill the 520 strip exactly,
    // from -260 to 260.
    d.goldPoints =
        T(ui::Label(medals, "GoldPoints", "", Box{{0.5f, 0.5f}, {170, 28}, {-175, 0}}, 20));
    d.goldPoints->color = eui::Color{1, 0.84f, 0, 1};
    d.silverPoints =
        T(ui::Label(medals, "SilverPoints", "", Box{{0.5f, 0.5f}, {170, 28}, {0, 0}}, 20));
    d.silverPoints->color = eui::Color{0.8f, 0.8f, 0.85f, 1};
    d.bronzePoints =
        T(ui::Label(medals, "BronzePoints", "", Box{{0.5f, 0.5f}, {170, 28}, {175, 0}}, 20));
    d.bronzePoints->color = eui::Color{0.85f, 0.55f, 0.25f, 1};
}

void BuildGauge(SceneObject& racePanel, Kestrix::RaceUI& hud) {
    // Offsets run from the anchor to the box's centre: 260 wide at -160 leaves 30 free at the
    // right edge, and 90 high at 110 leaves 65 below.
    SceneObject& gauge = ui::Element(racePanel, "Speedometer", Box{{1, 0}, {260, 90}, {-160, 110}});
    gauge.AddComponent<eui::Image>().color = kDim;
    hud.vehicleUI.currentSpeed = T(ui::Label(
        gauge, "Speed", "", Box{{0.5f, 1}, {250, 50}, {0, -28}}, 38, eui::TextAnchor::MiddleRight));
    hud.vehicleUI.currentGear = T(ui::Label(gauge, "Gear", "", Box{{0.5f, 0}, {250, 30}, {0, 20}},
                                            22, eui::TextAnchor::MiddleRight));
}

void BuildReplayButtons(SceneObject& canvas) {
    // The two panels are handled separately, so a canvas without a results screen still gets its
    // replay buttons.
    if (SceneObject* complete = canvas.Find("RaceCompletePanel"))
        ui::Button(*complete, "ReplayButton", "REPLAY", Box{{1, 0}, {200, 60}, {-130, 60}},
                   [] { OnReplay(&Kestrix::ReplayManager::ViewReplay); });
    SceneObject* replay = canvas.Find("ReplayPanel");
    if (!replay) return;
    ui::Label(*replay, "Title", "REPLAY", Box{{0, 1}, {240, 50}, {140, -40}}, 36);
    struct Speed {
        const char* name;
        const char* caption;
        int32_t speed;
    };
    // x is the centre of the next button: the speeds land on -330, -220 and -110, which leaves 0
    // for pause. Restart at 140 and exit at 290 are wider, so they take larger steps to keep the
    // same gap of 10.
    float x = -330.0f;
    for (const Speed& s : {Speed{"NormalSpeedButton", "1x", 1}, Speed{"DoubleSpeedButton", "2x", 2},
                           Speed{"QuadrupleSpeedButton", "4x", 4}}) {
        // Copied out because s refers to a temporary list that is gone after the loop, while the
        // button's callback lives on.
        const int32_t speed = s.speed;
        ui::Button(*replay, s.name, s.caption, Box{{0.5f, 0}, {100, 50}, {x, 80}}, [speed] {
            if (Kestrix::ReplayManager* r = Kestrix::ReplayManager::instance.get())
                r->AdjustPlaybackSpeed(speed);
        });
        x += 110.0f;
    }
    ui::Button(*replay, "PauseButton", "II", Box{{0.5f, 0}, {100, 50}, {x, 80}},
               [] { OnReplay(&Kestrix::ReplayManager::PauseReplay); });
    ui::Button(*replay, "RestartButton", "RESTART", Box{{0.5f, 0}, {160, 50}, {x + 140, 80}},
               [] { OnReplay(&Kestrix::ReplayManager::RestartReplay); });
    ui::Button(*replay, "ExitButton", "EXIT", Box{{0.5f, 0}, {120, 50}, {x + 290, 80}},
               [] { OnReplay(&Kestrix::ReplayManager::ExitReplay); });
}

}  // namespace

void BuildKitHud(engine::Scene& scene, Kestrix::RaceUI& hud) {
    SceneObject& canvas = hud.gameObject();
    (void)scene;
    if (SceneObject* racePanel = canvas.Find("RacePanel")) {
        BuildDriftPanel(*racePanel, hud);
        BuildGauge(*racePanel, hud);
    }
    BuildReplayButtons(canvas);
}

}  // namespace scenes
