// The race's own info lines, as the laps produce them: "Final Lap!" when the player starts the
// last lap, "New best time!" for a lap faster than the stored best (the first lap of a fresh
// store included), nothing for a slower one; none when the scene turns the messages off.
#include <algorithm>

#include "platform/ui/Text.h"
#include "race/RaceUI.h"
#include "race/progress/ProgressScene.h"

using namespace progresstest;

namespace {

class RaceInfoTest : public ProgressTest {
protected:
    // A race HUD with its info line, so the messages have somewhere to go.
    Kestrix::RaceUI& Hud() {
        SceneObject& canvas = engine.activeScene()->CreateObject("RaceCanvas");
        auto& ui = canvas.AddComponent<Kestrix::RaceUI>();
        ui.fadeOnStart = false;
        ui.racingUI.raceInfo =
            Ref<ui::Text>(&canvas.CreateChild("RaceInfo").AddComponent<ui::Text>());
        Frames(1);
        return ui;
    }
    // Every info text shown or waiting, from now on, frame by frame.
    void Watch(Kestrix::RaceUI& ui) {
        const std::string& shown = ui.racingUI.raceInfo->text;
        if (!shown.empty() && (seen.empty() || seen.back() != shown)) seen.push_back(shown);
        for (const std::string& w : ui.raceInfos)
            if (std::find(seen.begin(), seen.end(), w) == seen.end()) seen.push_back(w);
    }
    bool Seen(const std::string& text) const {
        return std::find(seen.begin(), seen.end(), text) != seen.end();
    }
    void Lap(Kestrix::RaceUI& ui, Racer& r, float to, float speed) {
        for (int i = 0; i < 7200 && r.s < to; ++i) {
            Drive(r, speed);
            engine.Tick(kFrame);
            Watch(ui);
        }
    }
    // Rides on until the messages of the last lap have gone, then forgets them.
    void Settle(Kestrix::RaceUI& ui, Racer& r) {
        Lap(ui, r, r.s + 30.0f * 3.0f, 30.0f);
        seen.clear();
    }
    std::vector<std::string> seen;
};

TEST_F(RaceInfoTest, TheLastLapAndEachBestLapAreAnnounced) {
    TrackOptions o;
    o.laps = 3;
    o.configure = [](Kestrix::RaceManager& r) { r.settings.showRaceInfoMessages = true; };
    Load(o);
    Kestrix::RaceUI& ui = Hud();
    Racer& r = AddRacer("Rider", true, -30.0f);
    Go();
    Lap(ui, r, FinishS() + Length() + 5.0f, 30.0f);  // lap 1 done, fresh store: a best
    EXPECT_TRUE(Seen("New best time!"));
    EXPECT_FALSE(Seen("Final Lap!"));
    Settle(ui, r);
    Lap(ui, r, FinishS() + 2.0f * Length() + 5.0f, 20.0f);  // slower: lap 3 is the last
    EXPECT_TRUE(Seen("Final Lap!"));
    EXPECT_FALSE(Seen("New best time!"));
    Settle(ui, r);
    Lap(ui, r, FinishS() + 3.0f * Length() + 5.0f, 45.0f);  // faster than the best
    EXPECT_TRUE(Seen("New best time!"));
}

TEST_F(RaceInfoTest, TurnedOffTheLapsSayNothing) {
    TrackOptions o;
    o.laps = 2;
    o.configure = [](Kestrix::RaceManager& r) { r.settings.showRaceInfoMessages = false; };
    Load(o);
    Kestrix::RaceUI& ui = Hud();
    Racer& r = AddRacer("Rider", true, -30.0f);
    Go();
    Lap(ui, r, FinishS() + Length() + 5.0f, 30.0f);
    EXPECT_TRUE(seen.empty()) << seen.front();
}

}  // namespace
