#pragma once
// A chain of checkpoint markers on the player's bike: shows the marker to pass next and moves
// on, looping, whenever the bike touches a checkpoint.
#include <cstdint>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace engine {
class SceneObject;
}

class CheckPoints : public engine::Component {
public:
    // Markers in driving order, each tagged "CheckPoint" with a trigger volume.
    std::vector<engine::Ref<engine::SceneObject>> CheckPointsArray;
    int32_t Index = 0;
    int32_t Count = 0;

    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    // Shows the marker at position Current; hides nothing.
    void ActiveCheckPoint(int Current);
};
