#pragma once
// Shared by the builders of the free-ride menu scene "MainMenu" (FreeRideMenuScene.cpp and one
// file per large screen): the scene's controller, the button sound, and buttons that play it.
#include <functional>
#include <initializer_list>
#include <string>

#include "scenes/FreeRideUi.h"

class UIManager;

namespace engine {
class AudioSource;
class Scene;
}  // namespace engine

namespace scenes::freeride {

struct MenuParts {
    engine::Scene& scene;
    UIManager& menu;
    engine::AudioSource& click;
};

// A button that plays the button sound (as the sound setting allows) and runs `steps`.
ui::eui::Button& MenuButton(MenuParts& parts, engine::SceneObject& parent, const std::string& name,
                            const std::string& caption, const ui::Box& box,
                            std::initializer_list<std::function<void()>> steps);
// The BACK button along a canvas's top left.
void BackButton(MenuParts& parts, engine::SceneObject& canvas, std::function<void()> back);

// Screens with content of their own: the showroom, its upgrade canvas and the four stat
// detail canvases; the rider preview and the profile canvas.
void BuildShowroom(MenuParts& parts);
void BuildRiderPreview(MenuParts& parts);
void BuildProfile(MenuParts& parts);

}  // namespace scenes::freeride
