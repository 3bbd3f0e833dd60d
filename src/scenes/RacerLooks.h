#pragma once
// What a racer looks like: a low-poly motorbike on the racer's "Body" child (the part that
// leans) and a crouched rider on "Body/Rider" (or a "Rider" child), with a soft shadow under
// them. Material slots carry the colours: bike 0 paint, 1 trim, 2 metal; rider 0 suit,
// 1 helmet, 2 visor and gloves. Slots the template (or the career's rider outfit) already
// filled keep their materials; the look fills the rest from the racer's palette colours.
#include <memory>
#include <string_view>

#include "platform/render/MeshData.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "scenes/BikeModel.h"
#include "scenes/RiderModel.h"

namespace engine {
class SceneObject;
}

namespace scenes {

struct RacerColours {
    engine::Vec4 paint{0.8f, 0.1f, 0.1f, 1.0f};
    engine::Vec4 trim{0.12f, 0.12f, 0.14f, 1.0f};
    engine::Vec4 suit{0.15f, 0.15f, 0.2f, 1.0f};
    engine::Vec4 helmet{0.95f, 0.95f, 0.95f, 1.0f};
};

// A stable pick from the racers' palette by vehicle name (the same name, the same colours); a
// career bike keeps its paint from the bike table, as in the garage.
RacerColours ColoursFor(std::string_view vehicleName);

// The bike (BikeModel.h) and rider (RiderModel.h) meshes, and a soft contact patch under them.
engine::MeshDataRef ShadowMesh();

// Gives the racer its look (creating "Body"/"Rider" when the template has none): the bike with
// its wheels, lamps and moving parts (BikeMotion), and the rider seated on it, holding the
// bars (SeatRider). Does nothing when it already has one. Works on a template root before it
// is live, too.
void AddRacerLook(engine::SceneObject& racer, const RacerColours& colours);
void AddRacerLook(engine::SceneObject& racer);  // palette colours of its vehicle name
bool HasRacerLook(const engine::SceneObject& racer);

// Dresses the scene's racers as they spawn, and sets the floating name labels in a colour and
// size that read from the chase camera. One per race scene (on the scenery root).
class RacerLooks : public engine::Component {
public:
    void LateUpdate() override;
    // The same pass, for tests and for a scene dressed after its racers spawned.
    void DressAll();
};

}  // namespace scenes
