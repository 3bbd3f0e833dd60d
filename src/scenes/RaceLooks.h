#pragma once
// The drawing side of a race scene: everything the renderer needs to show the track and the
// racers. Adds a "Scenery" root (sky, ground, track ribbon with kerbs, verges and barriers,
// trackside props, the start/finish gantry and line, the sun), gives the race cameras their
// lenses and the rig that moves them, and a component that dresses each racer as it spawns.
// Nothing here touches the race's logic or its physics.
#include "platform/render/Texture.h"

namespace engine {
class Scene;
}

namespace scenes {

struct TrackData;

// Dresses a race scene built from `track`. Idempotent: a scene that already has its scenery
// is left as it is. Works while the scene is being built and on a live scene.
void DressRaceScene(engine::Scene& scene, const TrackData& track);
// For a race scene whose builder did not dress it: reads the track file named after the
// scene ("tracks/<scene>.json") and dresses it. False when it is no race scene or already
// dressed.
bool DressSceneIfBare(engine::Scene& scene);

// Procedural textures of the scenery (repeatable: the same pixels every run).
engine::TextureRef AsphaltTexture();
engine::TextureRef ChequerTexture();

}  // namespace scenes
