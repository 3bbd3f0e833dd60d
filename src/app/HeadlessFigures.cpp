/*
 * Times a headless run: the constructor starts a wall clock and a CPU clock and Report reads both
 * again, so the object has to be made just before the frames it measures.
 */
#include "app/HeadlessFigures.h"

#include <cstdio>

namespace app {

HeadlessFigures::HeadlessFigures()
    : wallStart_(std::chrono::steady_clock::now()), cpuStart_(std::clock()) {}

std::string HeadlessFigures::Report(long frames, double simulatedSeconds) const {
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart_).count();
    const double cpu = double(std::clock() - cpuStart_) / CLOCKS_PER_SEC;
    char buf[320];
    // The zero checks avoid dividing by zero; 600 frames simulating 10 s in 2 s of wall time print
    // 5x and 3.333 ms.
    std::snprintf(buf, sizeof buf,
                  "benchmark: %ld frames, %.2f s simulated, %.3f s wall, %.3f s CPU, "
                  "%.0fx real time, %.3f ms a frame\n",
                  frames, simulatedSeconds, wall, cpu, wall > 0.0 ? simulatedSeconds / wall : 0.0,
                  frames > 0 ? 1000.0 * wall / double(frames) : 0.0);
    return buf;
}

}  // namespace app
