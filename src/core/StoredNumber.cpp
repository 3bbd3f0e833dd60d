/*
 * Reads numbers from the preference store and makes sure a stored value outside the caller's range
 * is not passed on. An index that does not fit is replaced by the fallback, while an amount is
 * moved to the nearer edge. Both paths log through Warn and leave the store untouched.
 */
#include "core/StoredNumber.h"

#include <cmath>
#include <string>

#include "platform/runtime/Log.h"
#include "platform/runtime/Printable.h"
#include "platform/store/PreferenceStore.h"

namespace core {
namespace {

void Warn(std::string_view key, const std::string& value, const std::string& range,
          const std::string& used) {
    engine::Log::Warning("STORE: " + engine::Printable(key) + " holds " + value + ", outside " +
                         range + "; using " + used);
}

template <class T>
std::string Text(T v) {
    if constexpr (std::is_same_v<T, float>) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", double(v));
        return text;
    } else {
        return std::to_string(v);
    }
}

template <class T>
T Clamped(std::string_view key, T fallback, T low, T high) {
    if (!engine::Prefs::HasKey(key)) return fallback;
    T v;
    if constexpr (std::is_same_v<T, float>) {
        v = engine::Prefs::GetFloat(key, fallback);
        // NaN fails every comparison, so without this test it would fall through to the clamp
        // below and come out as high.
        if (std::isnan(v)) {
            Warn(key, "no number", Text(low) + ".." + Text(high), Text(fallback));
            return fallback;
        }
    } else {
        v = engine::Prefs::GetInt(key, fallback);
    }
    if (v >= low && v <= high) return v;
    // With a range of 1..10, a stored 15 gives 10 and a stored -3 gives 1.
    const T used = v < low ? low : high;
    Warn(key, Text(v), Text(low) + ".." + Text(high), Text(used));
    return used;
}

}  // namespace

int StoredIndex(std::string_view key, int fallback, int count) {
    const int v = engine::Prefs::GetInt(key, fallback);
    if (v >= 0 && v < count) return v;
    // A fallback that is itself out of range also gets here when the key is missing; only a value
    // really stored earns a warning.
    if (engine::Prefs::HasKey(key))
        Warn(key, std::to_string(v), "0.." + std::to_string(count - 1), std::to_string(fallback));
    return fallback;
}

int StoredClamped(std::string_view key, int fallback, int low, int high) {
    return Clamped<int>(key, fallback, low, high);
}

float StoredClamped(std::string_view key, float fallback, float low, float high) {
    return Clamped<float>(key, fallback, low, high);
}

}  // namespace core
