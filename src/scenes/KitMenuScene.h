#pragma once
// "KitMenu" (build scene 7), the race kit's front end: its controller, the showroom stage and
// the canvas "KitCanvas" with the main screen, showroom, track chooser, customisation,
// settings, loading and mode-selection panels and the confirmation prompt. Object paths are
// listed in docs/kit-menu.md.
#include "scenes/KitContent.h"

namespace engine {
class Scene;
}

namespace scenes {

inline constexpr const char* kKitMenuScene = "KitMenu";
inline constexpr int kKitMenuBuildIndex = 7;

// With the shipped content (assets/config/kit.json).
void BuildKitMenuScene(engine::Scene& scene);
void BuildKitMenuScene(engine::Scene& scene, const KitContent& content);

}  // namespace scenes
