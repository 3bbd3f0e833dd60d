#pragma once
// The figures a headless run prints with --benchmark: frames stepped, game seconds simulated,
// wall-clock and CPU seconds spent, and how many times faster than real time the game ran.
#include <chrono>
#include <ctime>
#include <string>

namespace app {

class HeadlessFigures {
public:
    HeadlessFigures();
    // The report for `frames` frames that simulated `simulatedSeconds` of game time.
    std::string Report(long frames, double simulatedSeconds) const;

private:
    std::chrono::steady_clock::time_point wallStart_;
    std::clock_t cpuStart_;
};

}  // namespace app
