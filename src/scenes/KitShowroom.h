#pragma once
// The race kit showroom's 3D side: the camera, the light, the turntable stage and one model per
// showroom vehicle, each with its own body and rim materials, plus the generated paint and rim
// textures of the offers.
//
// The models are drawn with the race's own meshes (the kit cars' bodies and wheels, the racers'
// bike) but none of the race template's physics or controllers.
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/Texture.h"
#include "platform/runtime/SceneObject.h"
#include "scenes/KitContent.h"

namespace engine {
class Scene;
}

namespace scenes {

struct ShowroomVehicle {
    engine::SceneObject* model = nullptr;
    engine::MaterialRef body;
    engine::MaterialRef rims;
};

// The stage with a camera looking at it; returns the object the models go under.
engine::SceneObject& BuildShowroomStage(engine::Scene& scene);
// One vehicle's model on the stage (inactive; the menu shows the displayed one), with a box
// collider so a press on it can be told from a press beside it.
ShowroomVehicle ShowroomModel(engine::SceneObject& stage, const KitVehicleRecord& vehicle);
// A small generated texture of an offer for one vehicle.
engine::TextureRef OfferTexture(const KitOfferRecord& offer, const KitVehicleRecord& vehicle,
                                bool rim);

}  // namespace scenes
