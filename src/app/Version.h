/*
 * Holds the version text as one constant shared by its includers.
 */
#pragma once

namespace app {
inline constexpr const char* kVersion = "0.1.0";
}
