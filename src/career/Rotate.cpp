/*
 * Keeps its own angle from Start on and overwrites the object's rotation with it every frame.
 */
#include "career/Rotate.h"

#include "platform/runtime/GameTime.h"
#include "platform/runtime/SceneObject.h"

void Rotate::Start() { angle = transform().eulerAngles(); }

void Rotate::Update() {
    angle.y += engine::Time::deltaTime() * kDegreesPerSecond;
    transform().setEulerAngles(angle);
}
