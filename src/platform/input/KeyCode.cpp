/*
 * Turns key codes into names and names back into codes. Both directions read one table indexed by
 * the numeric value of KeyCode, so the table's order has to match the enum's; compile-time checks
 * at a few entries guard that order. Index 0 has an empty name, and the name lookup never returns
 * it.
 */
#include "platform/input/KeyCode.h"

#include <array>

namespace engine {
namespace {

constexpr std::array<std::string_view, kKeyCodeCount> kNames = {
    "",
    "Backspace",
    "Tab",
    "Return",
    "Escape",
    "Space",
    "Delete",
    "Insert",
    "Home",
    "End",
    "PageUp",
    "PageDown",
    "UpArrow",
    "DownArrow",
    "RightArrow",
    "LeftArrow",
    "Alpha0",
    "Alpha1",
    "Alpha2",
    "Alpha3",
    "Alpha4",
    "Alpha5",
    "Alpha6",
    "Alpha7",
    "Alpha8",
    "Alpha9",
    "A",
    "B",
    "C",
    "D",
    "E",
    "F",
    "G",
    "H",
    "I",
    "J",
    "K",
    "L",
    "M",
    "N",
    "O",
    "P",
    "Q",
    "R",
    "S",
    "T",
    "U",
    "V",
    "W",
    "X",
    "Y",
    "Z",
    "Keypad0",
    "Keypad1",
    "Keypad2",
    "Keypad3",
    "Keypad4",
    "Keypad5",
    "Keypad6",
    "Keypad7",
    "Keypad8",
    "Keypad9",
    "KeypadEnter",
    "KeypadPlus",
    "KeypadMinus",
    "Minus",
    "Equals",
    "Comma",
    "Period",
    "Slash",
    "Backslash",
    "Semicolon",
    "Quote",
    "LeftBracket",
    "RightBracket",
    "BackQuote",
    "F1",
    "F2",
    "F3",
    "F4",
    "F5",
    "F6",
    "F7",
    "F8",
    "F9",
    "F10",
    "F11",
    "F12",
    "LeftShift",
    "RightShift",
    "LeftControl",
    "RightControl",
    "LeftAlt",
    "RightAlt",
    "Mouse0",
    "Mouse1",
    "Mouse2",
    "PadA",
    "PadB",
    "PadX",
    "PadY",
    "PadBack",
    "PadStart",
};
// The table must follow the enum entry for entry.
static_assert(kNames[size_t(KeyCode::Escape)] == "Escape");
// A name inserted or lost above one of these entries moves it by one index and stops the build.
static_assert(kNames[size_t(KeyCode::Z)] == "Z");
static_assert(kNames[size_t(KeyCode::F12)] == "F12");
static_assert(kNames[size_t(KeyCode::Mouse2)] == "Mouse2");

}  // namespace

std::string_view KeyName(KeyCode key) {
    // A code outside the table gives an empty view, so the array is not read past its end.
    const size_t i = size_t(key);
    return i < kNames.size() ? kNames[i] : std::string_view();
}

// Exact, case-sensitive match by linear search: "escape" finds nothing.
std::optional<KeyCode> KeyFromName(std::string_view name) {
    if (name.empty()) return std::nullopt;
    for (size_t i = 1; i < kNames.size(); ++i)
        if (kNames[i] == name) return KeyCode(i);
    return std::nullopt;
}

}  // namespace engine
