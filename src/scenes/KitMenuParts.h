#pragma once
// Shared by the kit front end's screen builders (KitMenuScene.cpp, KitMenuScreens.cpp).
#include "kitmenu/KXMenuManager.h"
#include "scenes/KitContent.h"
#include "scenes/UiBuild.h"

namespace scenes::kitmenu {

struct KitParts {
    engine::Scene& scene;
    engine::SceneObject& canvas;
    Kestrix::KXMenuManager& menu;
    const KitContent& content;
};

void BuildShowroomPanel(KitParts& parts, engine::SceneObject& panel);
void BuildTrackPanel(KitParts& parts, engine::SceneObject& panel);
void BuildCustomizePanel(KitParts& parts, engine::SceneObject& panel);
void BuildSettingsPanel(KitParts& parts, engine::SceneObject& panel);

}  // namespace scenes::kitmenu
