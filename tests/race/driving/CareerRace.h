#pragma once
// A whole career race of the real game, headless and in-process (the game's own simulator, which
// the balance report races with too).
#include "app/HeadlessRace.h"

namespace drivetest {

inline constexpr float kFrameTime = app::kHeadlessFrameTime;
using CareerRace = app::HeadlessRace;
using RaceOutcome = app::HeadlessRaceOutcome;
using RacerOutcome = app::HeadlessRacerOutcome;

}  // namespace drivetest
