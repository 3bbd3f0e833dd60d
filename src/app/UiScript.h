#pragma once
// Timed UI presses for scripted runs (--script FILE). One step per line:
//
//   <seconds> press <object path>
//   <seconds> type <object path> <text to the end of the line>
//   <seconds> endedit <object path>
//   <seconds> quit
//
// Seconds count unscaled time from the start of the run; '#' starts a comment line. A step
// whose element is missing or refuses the press is logged and the run goes on.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct UiStep {
    double at = 0.0;
    enum class Kind { Press, Type, EndEdit, Quit } kind = Kind::Press;
    std::string path;
    std::string text;
    int line = 0;
};

class UiScript {
public:
    // A script is a few hundred lines; anything far larger is not one.
    static constexpr std::size_t kMaxScriptBytes = 1 << 20;

    // Reads a script; on a bad line returns nothing and sets error to "FILE:LINE: why".
    static std::optional<UiScript> Load(const std::string& file, std::string& error);
    static std::optional<UiScript> Parse(const std::string& text, const std::string& source,
                                         std::string& error);

    // Runs every step that is due at `now`; true once a quit step ran.
    bool RunDue(double now);
    bool Finished() const { return next_ >= steps_.size(); }
    const std::vector<UiStep>& steps() const { return steps_; }

private:
    std::vector<UiStep> steps_;
    size_t next_ = 0;
};

}  // namespace app
