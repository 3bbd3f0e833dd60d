#pragma once
// A camera: where the 3D view is seen from. The renderer draws through the live camera with the
// highest depth (an enabled Camera on an active object); the race's camera manager picks one
// by switching camera objects on and off.
//
// Game code keeps the world's axes (y up, +z forward, +x right); the matrices here are the
// only place the view turns into OpenGL's clip space.
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace engine {

class Engine;

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 3000.0f;
    float depth = 0.0f;
    Vec4 backgroundColor{0.55f, 0.72f, 0.90f, 1.0f};
    // Distance fog (exponential squared); 0 is clear air. Fog takes the background colour.
    float fogDensity = 0.0f;

    // World to OpenGL eye space (looks down -z); the object's scale is ignored.
    Mat4 worldToCameraMatrix() const;
    Mat4 projectionMatrix(float aspect) const;
    // Screen point in pixels (origin bottom-left) of a world point; z is the distance in front
    // of the camera (negative behind it).
    Vec3 WorldToScreenPoint(Vec3 world, Vec2 screenPixels) const;

    // The live camera with the highest depth in the current engine's scenes; null when none.
    static Camera* main();
    static Camera* MainOf(const Engine& engine);
};

}  // namespace engine
