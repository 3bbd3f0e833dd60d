#pragma once
// Coin sums stay inside the 32-bit balance: a sum that would leave the range stops at its edge
// instead of wrapping round (a wrapped balance would be a lost balance).
#include <cstdint>
#include <limits>

namespace core {

inline int32_t SaturatingAdd(int32_t a, int32_t b) {
    const int64_t sum = int64_t(a) + int64_t(b);
    if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return int32_t(sum);
}

inline int32_t SaturatingSub(int32_t a, int32_t b) {
    const int64_t diff = int64_t(a) - int64_t(b);
    if (diff > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (diff < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return int32_t(diff);
}

}  // namespace core
