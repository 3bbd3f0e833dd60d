#pragma once
// What a headless race prints when it is over: the results table and the coins paid.
#include <string>

namespace app {

// True once the active scene's race has reached its completed (or knocked-out) state and every
// racer has finished or been knocked out.
bool RaceIsOver();
// The results table (position, name, vehicle, total time, best lap) and the coins paid, as text.
std::string RaceReportText(int coinsBefore);

}  // namespace app
