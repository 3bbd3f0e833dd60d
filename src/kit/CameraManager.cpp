/*
 * Makes one race camera live by activating the object that matches the requested mode and
 * deactivating the other two; unassigned cameras are skipped, though the mode is still recorded.
 */
#include "kit/CameraManager.h"

#include "platform/runtime/Engine.h"

namespace Kestrix {

void CameraManager::Switch(Mode to) {
    mode = to;
    if (auto* c = playerCamera.get()) c->SetActive(to == Mode::Player);
    if (auto* c = startingGridCamera.get()) c->SetActive(to == Mode::StartingGrid);
    if (auto* c = cinematicCamera.get()) c->SetActive(to == Mode::Cinematic);
}

void CameraManager::SwitchScene(Mode to) {
    if (auto* manager = engine::Engine::Current().FindObjectOfType<CameraManager>())
        manager->Switch(to);
}

}  // namespace Kestrix
