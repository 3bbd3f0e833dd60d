#pragma once
// Draws a racer far from the view with plainer models: beyond 30 m from the camera the bike
// is one plain mesh with its wheels (the spinning wheel parts hidden) and the rider a plainer
// figure posed the same way (RiderPose asks far()); back within 26 m, the full models return.
// The gap keeps a racer near the limit from flicking between the two. Only the game's own
// meshes are swapped; a template's own stay.
#include "platform/runtime/Component.h"

namespace scenes {

class RacerDetail : public engine::Component {
public:
    static constexpr float kFarFrom = 30.0f;   // metres from the camera
    static constexpr float kNearFrom = 26.0f;  // back to the full models

    void LateUpdate() override;
    bool far() const { return far_; }

private:
    void Show(bool far);
    bool far_ = false;
};

}  // namespace scenes
