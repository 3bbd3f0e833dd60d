#include "scenes/SceneCatalog.h"

#include "platform/resources/Resources.h"
#include "platform/runtime/Engine.h"
#include "scenes/CareerMenuScene.h"
#include "scenes/FirstScene.h"
#include "scenes/RaceScene.h"
#include "scenes/RacerTemplates.h"
#include "scenes/RiderOnBike.h"

namespace scenes {

std::string FirstSceneName() {
    return "Splash";
}

namespace {

// The career bikes the race loads by "CurrentBike" carry the rider chosen in the menu.
void SeatChosenRiders() {
    for (int k = 0; k < kCareerBikes; ++k) {
        engine::ObjectTemplate bike = PlayerBikeTemplate(k);
        engine::Resources::RegisterTemplate(
            "PlayerVehicles/" + std::to_string(k + 1),
            engine::ObjectTemplate{bike.name, [build = bike.build](engine::SceneObject& root) {
                                       build(root);
                                       AddRiderToBike(root);
                                   }});
    }
}

}  // namespace

void RegisterAllScenes(engine::Engine& engine) {
    RegisterRacerTemplates();
    SeatChosenRiders();
    engine.RegisterScene(FirstSceneName(), 0, BuildFirstScene);
    engine.RegisterScene(kCareerMenuScene, 1, BuildCareerMenuScene);
    engine.RegisterScene("GamePlay", 2, [](engine::Scene& s) { BuildRaceScene(s, "GamePlay"); });
    engine.RegisterScene("GamePlay2", 3, [](engine::Scene& s) { BuildRaceScene(s, "GamePlay2"); });
    engine.RegisterScene("GamePlay3", 4, [](engine::Scene& s) { BuildRaceScene(s, "GamePlay3"); });
}

}  // namespace scenes
