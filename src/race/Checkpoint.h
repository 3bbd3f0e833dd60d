#pragma once
// Markers placed in race scenes: checkpoints of checkpoint and speed-trap races, and the
// containers of the checkpoints and grid slots.
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace engine {
class SceneObject;
}

namespace Kestrix {

enum class CheckpointType : int32_t { Speedtrap = 0, TimeCheckpoint = 1 };

class Checkpoint : public engine::Component {
public:
    CheckpointType checkpointType = CheckpointType::Speedtrap;
    float timeToAdd = 10.0f;
};

class CheckpointContainer : public engine::Component {};

class SpawnpointContainer : public engine::Component {
public:
    std::vector<engine::Ref<engine::SceneObject>> spawnpoints;
};

}  // namespace Kestrix
