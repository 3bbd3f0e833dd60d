/*
 * Blends one property of two surfaces by the higher-ranked mode: 0.6 Average against 0 Minimum
 * gives 0, in either argument order.
 */
#include "platform/physics/PhysicsMaterial.h"

#include <algorithm>

namespace engine {

float PhysicsMaterial::Combine(float a, MaterialCombine ma, float b, MaterialCombine mb) {
    switch (std::max(ma, mb)) {
        case MaterialCombine::Minimum: return std::min(a, b);
        case MaterialCombine::Multiply: return a * b;
        case MaterialCombine::Maximum: return std::max(a, b);
        case MaterialCombine::Average: break;
    }
    return 0.5f * (a + b);
}

}  // namespace engine
