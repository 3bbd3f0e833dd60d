/*
 * Registers the game's scenes with the engine, pairing a name and build index with the function
 * that fills the scene, along with the racer and kit vehicle templates. The builders are only
 * handed over here, not called directly.
 */
#include "scenes/SceneCatalog.h"

#include "platform/runtime/Engine.h"
#include "scenes/CareerMenuScene.h"
#include "scenes/FirstScene.h"
#include "scenes/FreeRideScenes.h"
#include "scenes/KitMenuScene.h"
#include "scenes/KitTrackScene.h"
#include "scenes/KitVehicles.h"
#include "scenes/RaceScene.h"
#include "scenes/RacerTemplates.h"

namespace scenes {

std::string FirstSceneName() { return "Splash"; }

void RegisterAllScenes(engine::Engine& engine) {
    RegisterRacerTemplates();
    engine.RegisterScene(FirstSceneName(), 0, BuildFirstScene);
    engine.RegisterScene(kCareerMenuScene, 1, BuildCareerMenuScene);
    // The three race scenes share one builder, which is told by name which of them to build.
    engine.RegisterScene("GamePlay", 2, [](engine::Scene& s) { BuildRaceScene(s, "GamePlay"); });
    engine.RegisterScene("GamePlay2", 3, [](engine::Scene& s) { BuildRaceScene(s, "GamePlay2"); });
    engine.RegisterScene("GamePlay3", 4, [](engine::Scene& s) { BuildRaceScene(s, "GamePlay3"); });
    engine.RegisterScene(kFreeRideMenuScene, kFreeRideMenuIndex, BuildFreeRideMenuScene);
    engine.RegisterScene(kFreeRideScene, kFreeRideIndex, BuildFreeRideScene);
    engine.RegisterScene(kKitMenuScene, kKitMenuBuildIndex,
                         [](engine::Scene& s) { BuildKitMenuScene(s); });
    RegisterKitVehicles();
    for (const KitTrackInfo& track : KitTracks()) {
        // The builder captures its own copy of the name, so it does not depend on the loop's
        // `track` when it runs later.
        const std::string name = track.name;
        engine.RegisterScene(name, track.buildIndex,
                             [name](engine::Scene& s) { BuildKitTrackScene(s, name); });
    }
}

}  // namespace scenes
