/*
 * Turns integers into display text, either plain or grouped through one process-wide locale that
 * starts as the environment's and stays in use until SetDisplayLocale replaces it.
 */
#include "core/NumberFormat.h"

#include <fmt/format.h>

namespace core {
namespace {

class GroupingPunct : public std::numpunct<char> {
public:
    explicit GroupingPunct(char sep) : sep_(sep) {}

protected:
    char do_thousands_sep() const override { return sep_; }
    // The last group size repeats, so with ',' as separator 1234567 becomes 1,234,567.
    std::string do_grouping() const override { return "\3"; }

private:
    char sep_;
};

std::locale EnvironmentLocale() {
    try {
        return std::locale("");
    } catch (const std::exception&) {
        return std::locale::classic();  // LANG names a locale this machine does not have
    }
}

std::locale& Current() {
    static std::locale locale = EnvironmentLocale();
    return locale;
}

}  // namespace

std::string FormatN0(long long value) { return fmt::format(Current(), "{:L}", value); }
std::string FormatPlain(long long value) { return std::to_string(value); }
void SetDisplayLocale(const std::locale& locale) { Current() = locale; }
const std::locale& DisplayLocale() { return Current(); }
std::locale GroupingLocale(char separator) {
    // The new locale owns the facet and deletes it by reference count, so no caller frees it.
    return std::locale(std::locale::classic(), new GroupingPunct(separator));
}

}  // namespace core
