#pragma once
// Outside text (scene names, file paths, typed names) on its way into a log line or a message:
// control bytes are shown as \xNN, so such text can neither forge a line nor cut one short.
#include <string>
#include <string_view>

namespace engine {

std::string Printable(std::string_view text);

}  // namespace engine
