#pragma once
// "MainMenuQuor" (build scene 1), the career menu: the start screen, the profile with its
// first-run sign-up reward, the garage, the riders, the store, the settings and the level map.
// Screen numbers, object paths and the content tables it reads are listed in docs/career-menu.md.
namespace engine {
class Scene;
}

namespace scenes {

inline constexpr const char* kCareerMenuScene = "MainMenuQuor";

void BuildCareerMenuScene(engine::Scene& scene);

}  // namespace scenes
