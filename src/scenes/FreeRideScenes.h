#pragma once
// The free-ride front end: the menu scene "MainMenu" (build index 5: environment, level,
// steering, the showroom, riders and profile) and the game scene "Completeplayer" (build index
// 6), where the chosen bike is ridden on the chosen level. The two share nothing but the
// preference store. Object paths and screens are listed in docs/free-ride.md.
namespace engine {
class Scene;
}

namespace scenes {

inline constexpr const char* kFreeRideMenuScene = "MainMenu";
inline constexpr const char* kFreeRideScene = "Completeplayer";
inline constexpr int kFreeRideMenuIndex = 5;
inline constexpr int kFreeRideIndex = 6;

void BuildFreeRideMenuScene(engine::Scene& scene);
void BuildFreeRideScene(engine::Scene& scene);

}  // namespace scenes
