/*
 * Decides whether a link may be opened and makes arbitrary text printable for the log. CheckLink
 * first tests every byte, then splits off the scheme and what follows it, and returns at the first
 * rule broken with the reason. It only judges and does not rewrite, so the caller goes on using
 * its own text. Both functions work on bytes and keep no state.
 */
#include "platform/device/LinkCheck.h"

#include <cstdio>

namespace engine {
namespace {

constexpr size_t kMaxLinkLength = 2048;
// Counts input bytes; since one byte can become four characters, the shown text can reach about
// 800.
constexpr size_t kMaxShown = 200;

// ASCII only, whatever locale the game runs under.
bool IsAlpha(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsAlnum(unsigned char c) { return IsAlpha(c) || IsDigit(c); }
// Takes a plain char, which may be signed, and converts it before comparing.
bool IsHex(char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// RFC 3986: letters and digits, the other unreserved marks, the reserved delimiters, and '%'.
constexpr std::string_view kUrlMarks =
    "-._~"
    ":/?#[]@"
    "!$&'()*+,;="
    "%";

bool IsUrlChar(unsigned char c) {
    return IsAlnum(c) || (c != 0 && kUrlMarks.find(char(c)) != std::string_view::npos);
}

LinkVerdict Refuse(std::string reason) { return {false, std::move(reason)}; }

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

}  // namespace

std::string ShownForLog(std::string_view text) {
    std::string out = "\"";
    for (unsigned char c : text.substr(0, kMaxShown)) {
        // Quote and backslash are escaped too, so the closing quote and the \x marks stay
        // unambiguous. A line feed shows as \x0a and cannot start a new log line.
        if (c < 0x20 || c >= 0x7f || c == '"' || c == '\\') {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += char(c);
        }
    }
    if (text.size() > kMaxShown) out += "...";
    return out + "\"";
}

LinkVerdict CheckLink(std::string_view url) {
    if (url.empty()) return Refuse("the link is empty");
    if (url.size() > kMaxLinkLength)
        return Refuse("the link is longer than " + std::to_string(kMaxLinkLength) + " characters");
    // The link becomes a command line argument, where a leading '-' could be read as an option.
    // The scheme test would refuse it too, but with a less exact reason.
    if (url.front() == '-') return Refuse("the link starts with '-'");
    for (size_t i = 0; i < url.size(); ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        // Tested before IsUrlChar, which also rejects these bytes, to give the more precise
        // reason.
        if (c < 0x20 || c == 0x7f) return Refuse("the link contains control characters");
        if (!IsUrlChar(c))
            return Refuse("the link contains characters a URL cannot hold unescaped");
        // The length is tested before the two digits are read: a link ending in "%4" has i + 2
        // equal to its size and is refused without reading past the end.
        if (c == '%' && (i + 2 >= url.size() || !IsHex(url[i + 1]) || !IsHex(url[i + 2])))
            return Refuse("the link has a broken percent escape");
    }

    // The first colon ends the scheme, so "host:80/x" is refused for having the scheme "host".
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return Refuse("the link has no scheme");
    const std::string_view schemeText = url.substr(0, colon);
    if (!IsAlpha(static_cast<unsigned char>(schemeText.front())))
        return Refuse("the link has no scheme");
    for (unsigned char c : schemeText)
        if (!IsAlnum(c) && c != '+' && c != '-' && c != '.')
            return Refuse("the link has no scheme");
    // Schemes ignore case, so "HTTPS" is accepted.
    const std::string scheme = Lower(schemeText);
    if (scheme != "http" && scheme != "https" && scheme != "market")
        return Refuse("links with the scheme '" + scheme + "' are not opened");

    const std::string_view rest = url.substr(colon + 1);
    if (rest.substr(0, 2) != "//") return Refuse("the link has no '//' after its scheme");
    // The search starts behind the slashes: for "//shop/a" it finds 6, leaving 4 characters,
    // "shop". With no delimiter the length is huge and substr stops at the end.
    const std::string_view authority = rest.substr(2, rest.find_first_of("/?#", 2) - 2);
    if (scheme != "market" && authority.empty()) return Refuse("the link has no host");
    // A market link may have an empty authority as long as something follows the slashes.
    if (scheme == "market" && rest.size() <= 2) return Refuse("the link names no store page");
    return {true, {}};
}

}  // namespace engine
