#pragma once
// Stored numbers that index or scale something (the current bike, a top speed, the unlocked
// level) are read through these. A store edited by hand or damaged can hold any 32-bit value;
// one outside its range would leave a race without a player, make a race that never ends or
// overflow an upgrade. Such a value is not used: one warning names the key, the value and what
// is used instead, and the stored value stays as it is until the game writes the key again.
#include <string_view>

namespace core {

// A stored index into `count` things: [0, count). Outside it: `fallback`.
int StoredIndex(std::string_view key, int fallback, int count);

// A stored amount that must lie in [low, high]; a value outside is clamped to the nearer edge.
// A missing key gives `fallback` (not checked: it is the reader's own).
int StoredClamped(std::string_view key, int fallback, int low, int high);
float StoredClamped(std::string_view key, float fallback, float low, float high);

}  // namespace core
