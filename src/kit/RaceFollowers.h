#pragma once
// Objects that follow a racer: the floating name label over an opponent and the markers over
// every racer.
#include <string>

#include "platform/runtime/Engine.h"
#include "platform/runtime/Ref.h"

namespace Kestrix {

// Keeps its object above the racer it follows; destroys itself with the racer.
class FollowRacer : public engine::Component {
public:
    engine::Ref<engine::SceneObject> racer;
    engine::Vec3 offset{0.0f, 2.0f, 0.0f};
    void LateUpdate() override;

    // Followers keep up with their racers unless switched off for the process: a run that draws
    // nothing (the headless game) shows no label or marker. Off, they only go with their racers.
    static void SetFollowing(bool on);
    static bool following();
};

class RacerLabel : public FollowRacer {
public:
    std::string text;
    // Makes a label from the template over the racer, showing the racer's name.
    static RacerLabel& Create(const engine::ObjectTemplate& tmpl, engine::SceneObject& racer,
                              const std::string& name);
};

class RacerMarker : public FollowRacer {
public:
    static RacerMarker& Create(const engine::ObjectTemplate& tmpl, engine::SceneObject& racer);
};

}  // namespace Kestrix
