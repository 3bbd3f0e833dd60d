#pragma once
// Surface properties of a collider. Two touching colliders combine their values with the
// stronger of their two combine modes (Average < Minimum < Multiply < Maximum), so a wall with
// friction 0 and Minimum makes every wheel slide along it whatever the wheel's own grip.

namespace engine {

enum class MaterialCombine { Average = 0, Minimum = 1, Multiply = 2, Maximum = 3 };

struct PhysicsMaterial {
    float friction = 0.6f;    // Coulomb coefficient, 0 = ice
    float bounciness = 0.0f;  // restitution, 0 = no bounce, 1 = keeps all normal speed
    MaterialCombine frictionCombine = MaterialCombine::Average;
    MaterialCombine bounceCombine = MaterialCombine::Average;

    // Combined value of two materials' properties under the stronger of their modes.
    static float Combine(float a, MaterialCombine ma, float b, MaterialCombine mb);
};

}  // namespace engine
