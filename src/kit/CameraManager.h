#pragma once
// The race camera manager: one of the player, starting-grid and cinematic cameras is live.
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace engine {
class SceneObject;
}

namespace Kestrix {

class CameraManager : public engine::Component {
public:
    enum class Mode { Player, StartingGrid, Cinematic };

    engine::Ref<engine::SceneObject> playerCamera, startingGridCamera, cinematicCamera;
    Mode mode = Mode::Player;

    void Switch(Mode to);

    // Switches the scene's camera manager, when there is one.
    static void SwitchToPlayer() { SwitchScene(Mode::Player); }
    static void SwitchToStartingGrid() { SwitchScene(Mode::StartingGrid); }
    static void SwitchToCinematic() { SwitchScene(Mode::Cinematic); }

private:
    static void SwitchScene(Mode to);
};

}  // namespace Kestrix
