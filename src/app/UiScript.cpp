/*
 * Turns script text into a list of timed steps, line by line, and gives up at the first bad line,
 * so a caller gets a whole script or nothing. Load reads the file under a size cap and passes its
 * text to Parse, which also takes text directly. The finished list is in time order because RunDue
 * walks it with one forward index and stops at the first step that is not yet due.
 */
#include "app/UiScript.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/runtime/DataFile.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Printable.h"

namespace app {

std::optional<UiScript> UiScript::Parse(const std::string& text, const std::string& source,
                                        std::string& error) {
    UiScript script;
    // Editors may start a UTF-8 file with a byte-order mark; it is not part of the first line.
    std::istringstream in(text.rfind("\xEF\xBB\xBF", 0) == 0 ? text.substr(3) : text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        auto fail = [&](const std::string& why) {
            error = engine::Printable(source) + ":" + std::to_string(number) + ": " + why;
            return std::nullopt;
        };
        // A NUL or other control byte would cut or forge the log lines that show the step.
        if (std::any_of(line.begin(), line.end(), [](char c) {
                const auto b = static_cast<unsigned char>(c);
                return (b < 0x20 && b != '\t') || b == 0x7f;
            }))
            return fail("the line holds a control character");
        std::istringstream words(line);
        std::string first;
        // The test is on the first word, so an indented '#' still starts a comment, and blank
        // lines still count in the line numbers.
        if (!(words >> first) || first[0] == '#') continue;
        UiStep step;
        step.line = number;
        char* end = nullptr;
        // strtod stops at the first character it can't use, so "1.5x" leaves end at 'x' and is
        // refused; "inf" and "nan" parse in full and need the finite check.
        step.at = std::strtod(first.c_str(), &end);
        if (end == first.c_str() || *end != '\0' || !std::isfinite(step.at) || step.at < 0)
            return fail("a step starts with its time in seconds");
        std::string verb;
        words >> verb;
        if (verb == "quit") {
            step.kind = UiStep::Kind::Quit;
        } else if (verb == "press" || verb == "type" || verb == "endedit") {
            step.kind = verb == "press"  ? UiStep::Kind::Press
                        : verb == "type" ? UiStep::Kind::Type
                                         : UiStep::Kind::EndEdit;
            if (!(words >> step.path)) return fail("'" + verb + "' needs an object path");
            if (step.kind == UiStep::Kind::Type) {
                std::getline(words, step.text);
                // The rest of the line still begins with the space after the path. Only that one
                // goes, so further leading spaces are part of the typed text.
                if (!step.text.empty() && step.text.front() == ' ') step.text.erase(0, 1);
            }
        } else {
            return fail("unknown step '" + verb + "' (press, type, endedit or quit)");
        }
        script.steps_.push_back(std::move(step));
    }
    // Steps with equal times keep their file order, so a press and a type both at 2 run as
    // written.
    std::stable_sort(script.steps_.begin(), script.steps_.end(),
                     [](const UiStep& a, const UiStep& b) { return a.at < b.at; });
    return script;
}

std::optional<UiScript> UiScript::Load(const std::string& file, std::string& error) {
    std::string why;
    const std::optional<std::string> text = engine::ReadDataFile(file, why, kMaxScriptBytes);
    if (!text) {
        error = "cannot read " + engine::Printable(file) + " (" + why + ")";
        return std::nullopt;
    }
    return Parse(*text, file, error);
}

}  // namespace app
