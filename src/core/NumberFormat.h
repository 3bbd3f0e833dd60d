#pragma once
// Number texts. "N0": thousands separators of the device's locale, no decimals; elsewhere the
// game shows plain decimal.
#include <locale>
#include <string>

namespace core {

std::string FormatN0(long long value);
std::string FormatPlain(long long value);

// The locale "N0" follows: the environment's at first; tests and settings may replace it.
void SetDisplayLocale(const std::locale& locale);
const std::locale& DisplayLocale();
// A locale that groups digits by three with the given separator (for tests and fallbacks).
std::locale GroupingLocale(char separator);

}  // namespace core
