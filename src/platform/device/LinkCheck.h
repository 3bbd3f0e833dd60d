#pragma once
// Which links the game may hand to the system's link handler: web pages (http, https) and store
// pages (market). Everything else is refused, and so is any text that is not a well-formed URL,
// because the handler is another program that decides by the text what to open.
#include <string>
#include <string_view>

namespace engine {

struct LinkVerdict {
    bool accepted = false;
    std::string reason;  // why it was refused; empty when accepted
};

LinkVerdict CheckLink(std::string_view url);

// The text as a log line may show it: quoted, control and non-ASCII bytes as \xNN, cut short.
std::string ShownForLog(std::string_view text);

}  // namespace engine
