#pragma once
// Game time as components see it. The engine advances it; game code reads it and sets the scale.
#include <cstdint>

namespace engine {

class Time {
public:
    static constexpr float kFixedDeltaTime = 0.02f;

    // Frame time, scaled (inside a fixed step: the fixed step).
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime() { return kFixedDeltaTime; }
    static float timeScale();
    static void setTimeScale(float scale);  // negative values are taken as 0
    static double time();                   // scaled game time since start
    static double unscaledTime();
    static int64_t frameCount();
    static bool inFixedStep();
};

}  // namespace engine
