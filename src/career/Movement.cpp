/*
 * Multiplies the velocity by the frame's time, so speed does not depend on frame rate.
 */
#include "career/Movement.h"

#include "platform/runtime/GameTime.h"
#include "platform/runtime/SceneObject.h"

void Movement::Update() {
    transform().setPosition(transform().position() + movementVector * engine::Time::deltaTime());
}
